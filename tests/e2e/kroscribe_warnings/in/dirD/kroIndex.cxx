// Same page as dirA/kroIndex.cxx and as the index page: both are named.
// description: the last writer of kroIndex.html
