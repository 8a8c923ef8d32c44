// Same file name, category Tools: written after dirA/util.cxx in the index.
// category: Tools
// description: helpers from B
