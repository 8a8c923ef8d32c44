// Same file name as b/test_driver.cxx: each keeps its own page in its folder.
