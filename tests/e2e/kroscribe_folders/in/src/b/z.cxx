// category: Misc
// description: a category no directive names: under b/
