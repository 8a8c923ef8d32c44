// Still read: .cxx stays a source extension.
void X::f()
{
}
