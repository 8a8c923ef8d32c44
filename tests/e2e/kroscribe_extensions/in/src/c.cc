// Read: .cc given.
void X::f()
{
}
