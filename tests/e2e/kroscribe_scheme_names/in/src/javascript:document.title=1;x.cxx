// category: Tools
// A file name that reads as a script address: its links get "./" in front.
int A::f() { }
