// Without a category tag: listed under the "none" directive and written again after it.
// description: uncategorised
