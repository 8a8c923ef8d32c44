// Uncategorised, and its page has the index page's name: the index page overwrites it while
// it is written, so writing it again after the index leaves this page.
// description: named like the index
