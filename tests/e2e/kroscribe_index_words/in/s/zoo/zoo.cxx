// "NONE" is "none": under the "none" directive, not under "*".
// category: NONE
