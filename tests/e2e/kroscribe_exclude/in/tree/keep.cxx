// Matches no pattern.
void X::f()
{
}
