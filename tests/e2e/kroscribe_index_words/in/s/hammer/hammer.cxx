// Named by the first directive: listed there and not again under "*". Allowed markup in the
// description and the author stays, the stray "&" is escaped.
// category: tools
// description: <b>bold</b> tool
// author: <i>Ann</i> & Bob
// revision: 01/05/03
