// category: Tools
// A link to a file beside the pages stands under this file's page name: the link is
// replaced, and the file it pointed to keeps its text.
int Linked::f() { }
