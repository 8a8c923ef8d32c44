// a/z is done before b.
void X::f()
{
}
