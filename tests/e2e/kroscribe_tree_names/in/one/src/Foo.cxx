// The definitions of Foo: Foo.html.
