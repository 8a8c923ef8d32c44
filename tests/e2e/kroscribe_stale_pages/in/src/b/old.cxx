// Renamed to new.cxx before the second run: old.html goes, new.html comes.
