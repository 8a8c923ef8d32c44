// a note
void A::f(int n)
{
  if (n) { g(n); }
}
