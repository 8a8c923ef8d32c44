// b comes after B and a: byte order.
void X::f()
{
}
