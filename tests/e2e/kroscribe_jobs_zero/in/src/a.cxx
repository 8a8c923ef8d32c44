// -j 0 analyzes on one thread per processor online, as without -j.
void X::f()
{
}
