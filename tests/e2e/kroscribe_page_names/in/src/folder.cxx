// category: Tools
// A directory stands under this file's page name, and the index lists Tools twice.
int Folder::f() { }
