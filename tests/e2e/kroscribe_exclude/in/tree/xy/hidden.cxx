// Left out with its folder: x? matches xy.
void X::f()
{
}
