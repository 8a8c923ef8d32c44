int A::f(int n) {
  if (n) { g(n, "s"); }
  // note
}
