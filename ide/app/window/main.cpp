// The program quillet.
#include "ide/app/window/main_window.h"
#include "ide/app/window/quillet_main.h"

int main(int argc, char** argv) { return quilletMain(argc, argv, makeMainWindow); }
