// author: Ann
// description: reads
//   files
int A::f(int n)
{
  // the counter
  int k = n;
  if (k) g(k);
  x += h(k, "a, b", 'c');
}
