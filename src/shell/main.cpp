// Placeholder entry point until the terminal layer exists.
#include <cstdio>
int main() {
    std::fputs("envedit: the terminal layer is not built yet\n", stderr);
    return 1;
}
