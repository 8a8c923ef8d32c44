// A file name with a markup character is escaped in the rows.
// category: tools
