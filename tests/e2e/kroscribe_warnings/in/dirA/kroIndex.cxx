// Named like the index page: warned about when analyzed. Its page is written after the index
// and replaces it, until dirD/kroIndex.cxx writes the same file again.
