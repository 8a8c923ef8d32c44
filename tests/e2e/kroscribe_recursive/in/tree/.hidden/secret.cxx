// Not entered: a hidden folder.
void X::f()
{
}
