// Left out: *_test.cxx.
void X::f()
{
}
