// revision: 1/5/03
// author: bob
