// Derived from Shape, which the run documents: a link to shapes/Shape.html.
Circle::Circle() : Shape()
{
}
