// author: jdoe
