// Read: .cpp given.
void X::f()
{
}
