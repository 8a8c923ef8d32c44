// Uncategorised: its page is written under "none", then by dirB/util.cxx under "Tools",
// and again after the index, so this one is what the page finally holds.
// description: helpers from A
