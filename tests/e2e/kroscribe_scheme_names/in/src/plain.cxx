// category: Tools
// An ordinary name keeps its link as it is.
int C::f() { }
