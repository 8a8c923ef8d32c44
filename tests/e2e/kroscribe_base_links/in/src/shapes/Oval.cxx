// Derived from Circle, one folder up: a link to ../Circle.html.
Oval::Oval() : Circle()
{
}
