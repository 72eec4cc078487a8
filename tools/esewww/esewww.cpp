// Stand-in until the viewer lands.
int main() { return 1; }
