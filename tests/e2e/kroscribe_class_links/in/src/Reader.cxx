// Reader and io/Writer link each other. In the listing and the source view, Writer:: links
// to io/Writer.html; Reader:: is this page's own class and links nowhere, nor does
// Unknown::, which no source of the run documents, nor a Writer:: in a comment or string.
int Reader::Read()
{
  int n = Writer::Open(1);
  Unknown::Call("Writer::Open");
  return n;
}
