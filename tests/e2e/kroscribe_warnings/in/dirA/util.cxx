// The first source with this page name: no warning here, only at dirB/util.cxx.
// category: Tools
// description: helpers from A
