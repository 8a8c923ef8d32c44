// Not read: .c is not .cc.
void X::f()
{
}
