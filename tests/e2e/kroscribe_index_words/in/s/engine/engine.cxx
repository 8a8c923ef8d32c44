// Its category is named by a directive after "*", which must still leave it out.
// category: Core
// description: the core
