// Same file name as dirA/util.cxx: listed after it, its page written last.
// category: Tools
// description: helpers from B
