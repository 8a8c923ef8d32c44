// One line per function, and a file without a final newline: its last line is anchored too.
void Plain::run() {}
void Plain::stop() { x = 'a'; }
int Plain::last() {}