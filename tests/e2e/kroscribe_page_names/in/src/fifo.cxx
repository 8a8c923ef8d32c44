// A FIFO stands under this file's page name: the page is refused once, though the index
// lists the uncategorised files and they are written again afterwards.
int Fifo::f() { }
