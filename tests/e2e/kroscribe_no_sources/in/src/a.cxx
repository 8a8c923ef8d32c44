// The one source of the run.
void X::f()
{
}
