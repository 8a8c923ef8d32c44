// At the top.
