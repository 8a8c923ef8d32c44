// See Util.cxx.
