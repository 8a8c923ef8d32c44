// Not read: lib is not an argument, only files in it.
void X::f()
{
}
