// Another page.
void X::f()
{
}
