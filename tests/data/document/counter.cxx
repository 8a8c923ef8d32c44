// author: Ann Example
// description: Counts events per
//   channel and reports them.
/* revision: 1.4 */
// category: Tools

#include "counter.h"
#include <cstdio>

using namespace std;

Counter::Counter(int size) : Base(size), total(0)
{
  // start empty
  count = 0;
  limit = size;
}

Counter::~Counter()
{
  clear();
}

int Counter::add(const vqString& name, int n)
{
  if (n < 0) return -1;
  total += n;
  int k = lookup(name);
  if (k == -1) {
    k = insert(name);
  } else if (k > limit) {
    /* too many */
    return 0;
  } else {
    slots(k);
  }
  return total;
}

void Counter::clear()
{
  for (i = 0; i < size; i++) reset(i);
  total = 0;
  do {
    count -= 1;
  } while (count > 0);
}

bool Counter::report(FILE* out) const
{
  long sum = 0;
  while (sum < total) sum += step;
  printf("%d\n", sum);
  return true;
}

// end of file
