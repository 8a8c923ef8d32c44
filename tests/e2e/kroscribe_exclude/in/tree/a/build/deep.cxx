// Kept: the pattern build is matched against the whole path a/build.
void X::f()
{
}
