#include <cstdio>
int main() { std::puts("soran: the window host is not built yet"); return 1; }
