// Member functions defined outside their classes the ways real code writes them: in a
// namespace, with an initializer list, defaulted, as an operator, with a space before "::".
#include "shapes.h"

namespace geo {

Shape::Shape(int sides) : sides_(sides) {}

Shape::~Shape() = default;

double Shape::area() const {
  if (sides_ < 3) {
    return 0;
  }
  return compute(sides_);
}

bool Shape::operator<(const Shape& other) const { return sides_ < other.sides_; }

int Shape ::sides() const { return sides_; }

}  // namespace geo
