// The directory's own sources come before its subdirectories.
void X::f()
{
}
