// Both directory arguments are named src: this x is src/x, the other src/x-2.
