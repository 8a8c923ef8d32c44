// Left out with its folder: build matches the folder build.
void X::f()
{
}
