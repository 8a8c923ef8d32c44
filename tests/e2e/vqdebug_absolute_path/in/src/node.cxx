// Does nothing when called: the body is empty and returns at once.
void A::f()
{
}
