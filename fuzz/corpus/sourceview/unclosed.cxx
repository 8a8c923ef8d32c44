x = "unclosed
int y = R"bad delimiter(x)"; z = R"(never closed

