// Deleted before the second run: its page and its emptied folder go.
