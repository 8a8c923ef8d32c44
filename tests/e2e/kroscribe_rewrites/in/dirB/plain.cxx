// Uncategorised and alone with its name: its page is the same after both writings.
// description: plain
