// Depth first: b/deep before the next sibling of b.
void X::f()
{
}
