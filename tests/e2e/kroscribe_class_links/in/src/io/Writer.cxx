// Writer calls back into Reader: the links go up a folder, to ../Reader.html, the page of
// src/Reader.cxx, which comes before src/old/Reader.cxx in byte order and so has the name.
int Writer::Open(int mode)
{
  return Reader::Read() + mode;
}
