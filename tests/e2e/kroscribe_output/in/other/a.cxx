// Same page as src/a.cxx: the warning names the page path.
void X::f()
{
}
