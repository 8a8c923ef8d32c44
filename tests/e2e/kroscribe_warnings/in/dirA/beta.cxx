// Analyzed before dirB/alpha.cxx, but the warning names the category as alpha has it, since
// alpha comes first in file-name order.
// category: Other
