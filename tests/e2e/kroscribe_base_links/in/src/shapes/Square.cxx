// Derived from Polygon, which the run does not document: its name as text.
Square::Square() : Polygon(4)
{
}
