// category: Tools
// revision: 01/02/03
int B::f() { }
