// Category written in capitals still matches the directive "Tools".
// category: TOOLS
// description: helpers from A <first>
