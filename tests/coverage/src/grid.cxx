// A class template with two parameters, preprocessor branches, a raw string literal, an
// explicit instantiation and a nested class head at file level.
#include "grid.h"

template <typename T, typename U>
void Grid<T, U>::resize(int n) {
#if defined(FAST)
  if (n > 0) {
#else
  if (n >= 0) {
#endif
    cells_.resize(n);
  }
}

template <typename T, typename U>
int Grid<T, U>::count(int i) const {
  const char* help = R"(usage: count(i) { "i" })";
  return cells_[i].size();
}

template void Grid<int, int>::resize(int);

class Grid<int, int>::Cursor {
  std::vector<int> path;
};

void Grid<int, int>::Cursor::next() {
  path.push_back(1);
}
