// Writes the big inputs of the hostile-input suite at test time, so that none of them is
// kept in the repository. Every kind is deterministic: the same arguments give the same bytes.
//
//   hostile_gen KIND N OUTPUT [EXPECTED]
//
// Kinds (N is a size in bytes or a nesting depth, as said):
//   binary N       N pseudo-random bytes (all 256 values, NUL and 0xFF included)
//   word N         one line holding one word of N characters, no line break
//   comment N      one line: a file-level comment "// description: " and words, N bytes
//   code N         one line of N bytes of repeated member-function definitions
//   braces N       a definition whose body nests N brace blocks
//   statements N   a definition whose body nests N braced if statements
//   bare N         a definition whose body nests N while statements without braces
//   parens N       a call and an if condition, each nested N parentheses deep
//   open-group N   a group left open at the end, N bytes
//   open-literal N a string literal left open at the end, N bytes
//   open-comment N a block comment left open at the end, N bytes
//   template N     a class-page template whose first line holds N placeholders of the author
//                  tag, whose second line holds N "&" that end no placeholder, and whose last
//                  line has no line break; EXPECTED receives the page it gives for the
//                  author "Ann"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

namespace {

FILE* out;

void put(const std::string& s) { fwrite(s.data(), 1, s.size(), out); }

void repeat(const std::string& s, long n) {
  std::string block;
  for (int i = 0; i < 4096 && i < n; ++i) block += s;
  long chunk = n < 4096 ? n : 4096;
  for (long done = 0; done < n; done += chunk) {
    if (n - done < chunk) {
      for (long i = done; i < n; ++i) put(s);
      break;
    }
    put(block);
  }
}

// Repeats unit until exactly n bytes are written (the last unit may be cut).
void fill(const std::string& unit, long n) {
  long whole = n / static_cast<long>(unit.size());
  repeat(unit, whole);
  put(unit.substr(0, n - whole * unit.size()));
}

int usage() {
  fprintf(stderr, "usage: hostile_gen KIND N OUTPUT [EXPECTED]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return usage();
  const std::string kind = argv[1];
  const long n = atol(argv[2]);
  out = fopen(argv[3], "wb");
  if (out == nullptr) {
    perror(argv[3]);
    return 1;
  }
  if (kind == "binary") {
    uint64_t x = 88172645463325252ull;
    std::string block;
    for (long i = 0; i < n; ++i) {
      x ^= x << 13;
      x ^= x >> 7;
      x ^= x << 17;
      block.push_back(static_cast<char>(x >> 24));
      if (block.size() == 65536) put(block), block.clear();
    }
    put(block);
  } else if (kind == "word") {
    fill("x", n);
  } else if (kind == "comment") {
    const std::string head = "// description: ";
    put(head);
    fill("word ", n - static_cast<long>(head.size()));
  } else if (kind == "code") {
    fill("int A::f(int n) { x = g(n, \"s\"); if (x) y += 1; } /* note */ ", n);
  } else if (kind == "braces") {
    put("int A::f()\n");
    repeat("{\n", n);
    repeat("}\n", n);
  } else if (kind == "statements") {
    put("int A::f() {\n");
    repeat("if (x) {\n", n);
    put("g(x);\n");
    repeat("}\n", n);
    put("}\n");
  } else if (kind == "bare") {
    put("int A::f() {\n");
    repeat("while (x)\n", n);
    put("y = 1;\n}\n");
  } else if (kind == "parens") {
    put("int A::f() {\n  g");
    repeat("(", n);
    put("x");
    repeat(")", n);
    put(";\n  if ");
    repeat("(", n);
    put("a == b");
    repeat(")", n);
    put(" { }\n}\n");
  } else if (kind == "open-group" || kind == "open-literal" || kind == "open-comment") {
    const std::string head = kind == "open-group"     ? "int A::f() {\n  g("
                             : kind == "open-literal" ? "int A::f() {\n  s = \""
                                                      : "int A::f() {\n  /*";
    put(head);
    fill("a, (b) 'c' \"d\" */ x\n", n - static_cast<long>(head.size()));
  } else if (kind == "template") {
    if (argc < 5) return usage();
    FILE* page = fopen(argv[4], "wb");
    if (page == nullptr) {
      perror(argv[4]);
      return 1;
    }
    put("<p>");
    repeat("&author; && ", n);
    put("</p>\n<p>");
    repeat("& x ", n);
    put("</p>\n<meta name=\"kroDocument\" content=\"header\">\n</html>");
    FILE* tpl = out;
    out = page;
    put("<p>");
    repeat("Ann & ", n);
    put("</p>\n<p>");
    repeat("& x ", n);
    put("</p>\n<meta name=\"kroDocument\" content=\"header\">\n author: Ann<br>\n</html>\n");
    out = tpl;
    if (fclose(page) != 0) {
      perror(argv[4]);
      return 1;
    }
  } else {
    return usage();
  }
  if (fclose(out) != 0) {
    perror(argv[3]);
    return 1;
  }
  return 0;
}
