// --quiet changes nothing where no terminal shows the progress line.
void X::f()
{
}
