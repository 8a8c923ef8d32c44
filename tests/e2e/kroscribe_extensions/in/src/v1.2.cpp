// Read; its name is cut at the last dot: v1.2.
void X::f()
{
}
