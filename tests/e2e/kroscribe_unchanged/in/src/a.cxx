// Unchanged between the two runs: its page keeps its old time stamp.
// description: stays as it was
void A::f()
{
}
