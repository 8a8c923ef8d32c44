int Reader::Read() { return io::Writer::Open("a::b") + ab::c; } // x::y
/* Page::
*/ R"(z::q)" abc::
