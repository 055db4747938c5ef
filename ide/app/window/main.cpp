// PENDING: the program entry with crash handling and the application object replaces this.
#include <cstdio>

int main() {
    std::fputs("The main window is not available in this build.\n", stderr);
    return 1;
}
