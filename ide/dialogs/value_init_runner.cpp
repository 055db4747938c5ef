#include "ide/dialogs/value_init_runner.h"

#include "ide/valueeditor/value_init_dialog.h"

namespace {

// The value initialisation dialog itself, in the sequence the preferences need: loaded from
// the vector, run modally, and on OK read back into a new vector.
class DialogRunner : public ValueInitDialogRunner {
public:
    bool run(QWidget* parent, QVector<int>* values, bool builtInDefaults, ApplicationSettings* store) override {
        ValueInitDialog dialog(parent, store);
        dialog.setValues(*values, builtInDefaults);
        if (dialog.exec() != QDialog::Accepted) return false;
        QVector<int> result;
        dialog.values(result);
        *values = result;
        return true;
    }
};

DialogRunner dialogRunner;
ValueInitDialogRunner* installedRunner = nullptr;

}  // namespace

void ValueInitDialogRunner::install(ValueInitDialogRunner* runner) {
    installedRunner = runner;
}
ValueInitDialogRunner* ValueInitDialogRunner::instance() {
    return installedRunner != nullptr ? installedRunner : &dialogRunner;
}
