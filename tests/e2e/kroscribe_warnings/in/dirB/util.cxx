// Same page as dirA/util.cxx. Its category differs from the directive Tools only in case,
// so it is listed and no category warning names it.
// category: tools
// description: helpers from B
