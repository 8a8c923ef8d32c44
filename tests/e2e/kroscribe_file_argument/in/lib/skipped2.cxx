// Left out: skip* matches its name below lib/.
void X::f()
{
}
