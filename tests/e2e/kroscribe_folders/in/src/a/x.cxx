// category: Tools
// description: listed under Tools, not in its folder
