// Left out, so only has no source: a warning says so.
void X::f()
{
}
