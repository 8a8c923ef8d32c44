// category: WIDGETS
// description: a button
