// Kept: the pattern sees the file's name, not the folders of its argument.
void X::f()
{
}
