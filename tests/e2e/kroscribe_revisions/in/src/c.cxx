// revision: 01/10/03 fixed the parser
// author: cy
