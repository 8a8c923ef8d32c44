// "OTHER" and "Other" are one category; no directive lists it: one warning for both files.
// category: OTHER
