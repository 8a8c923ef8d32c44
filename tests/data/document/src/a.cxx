// author: Ann
int A::f(int n)
{
int k = n;
if (k) g(k);
}
