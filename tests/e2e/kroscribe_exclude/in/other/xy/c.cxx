// Left out: xy is the path below other/, whose / is not doubled.
void X::f()
{
}
