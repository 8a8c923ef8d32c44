// Never read: the run stops when the output folder cannot be made.
void X::f()
{
}
