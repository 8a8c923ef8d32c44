// A third source.
void X::f()
{
}
