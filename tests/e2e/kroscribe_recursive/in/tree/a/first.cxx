// a's own source.
void X::f()
{
}
