// description: no category
void Packer::write()
{
}

// An operator, whose name holds "<".
bool Packer::operator<(const Packer& other)
{
  return false;
}
