// Kept; the paths below other/ are matched without other/.
void X::f()
{
}
