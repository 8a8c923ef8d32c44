// Not read: extensions are compared with case.
void X::f()
{
}
