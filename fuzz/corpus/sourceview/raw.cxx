// Initialises two variables from literals; the first raw string ends only at )xy".
auto r = R"xy(first )" line
)x" second
)xy" + u8R"(q)" + LR"--(
)--";
const char* s = u8"é" L"w" U'c';
