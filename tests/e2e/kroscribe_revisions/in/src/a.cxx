// revision: 03/01/03
// author: ann
