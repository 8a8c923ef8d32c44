// The declaration of Foo: keeps its ending, Foo.h.html.
