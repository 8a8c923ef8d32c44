x=')'; Foo:: ::open std::
ÿþ bytes	cr
}}} {
// see Foo::bar
