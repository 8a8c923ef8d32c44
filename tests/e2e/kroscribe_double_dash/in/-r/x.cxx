// A folder named like an option, given after --.
void X::f()
{
}
