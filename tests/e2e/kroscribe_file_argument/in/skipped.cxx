// Left out: skip* matches its name.
void X::f()
{
}
