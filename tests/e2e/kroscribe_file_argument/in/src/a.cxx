// A source of the directory argument src.
void X::f()
{
}
