// The template parts of Foo: Foo.hxx.html.
