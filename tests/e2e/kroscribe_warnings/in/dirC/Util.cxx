// Differs from util only in case: a file of its own, so no warning.
