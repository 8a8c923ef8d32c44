// Below deep: deep has a source, so no warning about it.
void X::f()
{
}
