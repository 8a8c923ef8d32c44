// A nested class defined at file level: its members are no functions, and the definitions
// after it are found, "ns::Outer::Inner::add" as method "add" of class "Inner".
// description: nested class
class Outer::Inner {
 public:
  std::vector<int> values;
  void add(int v);
};

void ns::Outer::Inner::add(int v) {
  values.push_back(v);
}

int Outer::size() const {
  int n = 0;
  return n;
}
