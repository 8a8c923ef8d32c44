// Same file name as a/test_driver.cxx.
