// Named like the index page, but its page is src/kroIndex.html below the top.
