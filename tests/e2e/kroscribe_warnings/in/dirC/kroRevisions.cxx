// Named like the revisions page, which replaces its page at the end of the run.
