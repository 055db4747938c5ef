// The program quillet.
#include "ide/app/sanitizer_suppressions.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/quillet_main.h"

QUILLET_LEAK_SUPPRESSIONS

int main(int argc, char** argv) { return quilletMain(argc, argv, makeMainWindow); }
