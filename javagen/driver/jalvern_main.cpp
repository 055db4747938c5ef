// jalvern: the console ASN.1-to-Java compiler. Its arguments are ASN.1 input files and
// options; "jalvern -help" lists the options. The exit status is 0 or 1.
#include "javagen/driver/jalvern.h"

int main(int argc, char** argv) {
    java_crash_handlers_wanted = true;
    return jalvern_run(argc, argv);
}
