// Left out: the * of *_test.cxx matches the / of a/unit_test.cxx too.
void X::f()
{
}
