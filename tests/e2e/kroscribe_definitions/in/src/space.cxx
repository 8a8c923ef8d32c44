// Definitions inside namespaces and an extern "C" block are found as at file level. The
// branches of #if count their braces once, and a raw string's quotes and braces are its own.
// description: namespaces
#include "space.h"

namespace geo {
namespace {
const char* kHelp = R"(usage: { "x" )";
}  // namespace

Shape::Shape(int sides) : Base(sides) {
  // one side at least
  if (sides < 1) {
    count = 1;
  }
}

double Shape::area() const {
#if defined(FAST)
  if (fast) {
#else
  if (exact) {
#endif
    total = compute(sides);
  }
  return total;
}

}  // namespace geo

extern "C" {
int geo_version() { return 2; }
}

int Shape::sides() const {
  // after the blocks
  return count;
}
