// Namespaces, #if branches, cut qualified names, raw strings and comments in argument lists.
namespace geo {
namespace {
const char* kHelp = R"x(usage: { "x" ) })x";
}
template <typename T, typename U>
void Grid<T, U>::resize(int n, // count (of cells
                        int m) {
#if defined(FAST)
  if (n > 0) {
#elif SLOW
  while (m) {
#else
  if (n >= 0) {
#endif
    cells_.resize(n, "\\\"");
  }
}
int Shape ::sides() const { return sides_; }
bool A::operator<(const A& o) const { return x < o.x; }
template void Grid<int, int>::resize(int, int);
}
extern "C" {
int version() { return 2; }
}
class Outer::Inner {
  std::vector<int> v;
};
}
}
void Outer::Inner::add(int v) { v_.push_back(u8R"(a)"); }
