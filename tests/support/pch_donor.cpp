// An empty program whose only work is to build a precompiled header for the test executables (see
// tests/CMakeLists.txt).
int main() { return 0; }
