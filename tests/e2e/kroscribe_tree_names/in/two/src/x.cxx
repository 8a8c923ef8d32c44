// See one/src/x.cxx.
