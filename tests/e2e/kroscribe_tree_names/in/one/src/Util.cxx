// Util and util differ only in case: util, later in byte order, becomes util-2.
