// quilletstart: starts the environment, its help viewer, a document or a samples folder of the
// installation that the registry stores name.
#include "launcher/launcher.h"

#include "platform/registry_store.h"

#include <string>

int main(int argc, char** argv) {
    // The command line as one text, its words apart by single blanks.
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return run_launcher(line, registry_store_files());
}
