// category: none
int Z::f(int a)
{
return a;
}
