// A bare name is read as ./bare.cxx, as a listing of "." names it: its directory is ".".
void X::f()
{
}
