// Without a class template no page is written, and the status is 1.
void A::f()
{
}
