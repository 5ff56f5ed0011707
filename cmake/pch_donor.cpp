// An empty unit whose only work is to build a precompiled header that other targets reuse (see
// cmake/Orvanta.cmake and tests/CMakeLists.txt).
int main() { return 0; }
