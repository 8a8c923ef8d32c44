// Kept: x? matches no more than two characters.
void X::f()
{
}
