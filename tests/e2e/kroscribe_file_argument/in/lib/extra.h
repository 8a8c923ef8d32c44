// A file named as an argument is read whatever its name ends in.
void X::f()
{
}
