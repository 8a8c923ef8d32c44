// upper-case extension is not a source
