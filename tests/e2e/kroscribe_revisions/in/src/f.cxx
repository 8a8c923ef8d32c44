// revision: soon
// author: fay
