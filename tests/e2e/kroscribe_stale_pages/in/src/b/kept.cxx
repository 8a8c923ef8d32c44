// Stays all along.
