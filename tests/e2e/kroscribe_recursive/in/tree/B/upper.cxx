// Upper case sorts before lower case.
void X::f()
{
}
