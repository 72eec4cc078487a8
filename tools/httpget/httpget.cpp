// Stand-in until the HTTP client lands.
int main() { return 1; }
