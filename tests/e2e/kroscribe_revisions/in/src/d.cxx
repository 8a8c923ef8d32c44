// revision: 12/25/2003
// author: dee
