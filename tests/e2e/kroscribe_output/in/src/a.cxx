// Pages go into the output folder, made with its parents.
void X::f()
{
}
