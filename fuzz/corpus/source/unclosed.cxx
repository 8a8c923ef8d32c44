/* open comment
int A::f() {
  s = "open literal
  g((( 
