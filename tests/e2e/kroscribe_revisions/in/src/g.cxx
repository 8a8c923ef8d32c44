// revision: someday!
// author: gus
