// A file named like an option, given after --.
void Node::message(vqNetMessage& msg)
{
if (msg == "go") { n = msg.intArg(); }
}
