// Written by the first run only; setup then puts b.cxx.edited in its place.
// description: the first and longer description of b
void B::f()
{
}
