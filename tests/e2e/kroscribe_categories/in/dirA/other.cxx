// A category no directive names: neither a row nor a page.
// category: Other
