// A dangling link stands under this file's page name: it is replaced by the page, and
// nothing is made where it pointed.
int Dangling::f() { }
