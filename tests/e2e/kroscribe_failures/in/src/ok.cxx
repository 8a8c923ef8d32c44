// category: tools
