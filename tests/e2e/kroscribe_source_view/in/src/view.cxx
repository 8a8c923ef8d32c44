// description: The source view and the links to the lines of its functions
// A template with the "source" directive gets the whole file, escaped and coloured, one
// anchored line each, and its outline and listing link every function to its line.
#include <string>

/* A block comment
   over two lines */
int
Reader::count(const char* s)
{
  // Counts the characters <before> the "end" & returns them.
  int n = 0;
  if (s) {
    n = 1;
  }
}

Reader::Reader() : Base(1) {
  // The constructor's line is that of its name.
}

Reader
  ::~Reader() {
}
