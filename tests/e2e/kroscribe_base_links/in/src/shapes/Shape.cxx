// A class without a base class: its page names none.
Shape::Shape()
{
}
