// The program the layer checks link a lower part of the core into (filter/CMakeLists.txt): it only
// has to link.
int main() { return 0; }
