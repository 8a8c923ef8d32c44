// description: no category: under a/
