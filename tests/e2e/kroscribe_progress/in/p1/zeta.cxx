// Progress lines at debug level 1: analyzing in scan order, reporting in list order.
// category: tools
