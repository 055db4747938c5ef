// The main program of the compiler's test executables: the hooks between the compiler's
// tiers are installed first, as a program that embeds the compiler does at start-up, so
// that tests of a single part see the whole compiler behind it.
#include <gtest/gtest.h>

#include "compiler/driver/layer_hooks.h"

int main(int argc, char** argv) {
    install_layer_hooks();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
