#include "ide/dialogs/value_init_runner.h"

namespace {
ValueInitDialogRunner* installedRunner = nullptr;
}

void ValueInitDialogRunner::install(ValueInitDialogRunner* runner) {
    installedRunner = runner;
}
ValueInitDialogRunner* ValueInitDialogRunner::instance() {
    return installedRunner;
}
