// A category no directive names: neither a row nor a page, and a warning that names it.
// category: Other
