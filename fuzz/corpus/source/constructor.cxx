/* revision: 01/05/03
   category: Tools */
Foo::Foo(int a) : Base(a), size(1) {
  for (i = 0; i < n; i++) total++;
  while (!done) { step(); }
  // The body runs before the test, so y drops even from zero or below.
  do { y -= 1; } while (y > 0);
  if (a == b && c != d) { z = f(a); } else if (p->next) { } else { w = "q"; }
}
Foo::~Foo() { }
const Foo& Foo::self() const { return *this; }
