// Read under the path as given, ./dot.cxx.
void X::f()
{
}
