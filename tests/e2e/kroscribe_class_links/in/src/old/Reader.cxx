// A second source of class Reader: its page is old/Reader.html, and Reader:: links to the
// first claimant, ../Reader.html.
int Reader::Read()
{
  return Writer::Open(0);
}
