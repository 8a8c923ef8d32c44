// First in file-name order, so its category heads the list; the heading is sanitized.
// category: A<B & C
