#include "ide/dialogs/import_cmd_dialog.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariant>

#include "ide/app/main_window_services.h"
#include "ide/toolchains/product_table.h"

ImportCmdDialog::ImportCmdDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ImportCmdDialog"));
    resize(321, 234);
    auto* layout = new QVBoxLayout(this);
    groupBox_ = new QGroupBox(this);
    groupBox_->setObjectName(QStringLiteral("groupBox"));
    auto* grid = new QGridLayout(groupBox_);
    for (int type = 0; type < 5; ++type) {
        auto* icon = new QLabel(groupBox_);
        icon->setMaximumSize(24, 24);
        icon->setScaledContents(true);
        icon->setPixmap(productIcon(static_cast<ProductType>(type)));
        auto* button = new QRadioButton(groupBox_);
        grid->addWidget(icon, type, 0);
        grid->addWidget(button, type, 1);
        typeIcons_.insert(type, icon);
        typeButtons_.insert(type, button);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(groupBox_);
    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                      Qt::Horizontal, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttonBox_);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setProperty("HelpUrl", QStringLiteral("Dialogs.html#Import_Command_File_Dialog"));
    MainWindowServices* services = MainWindowServices::instance();
    if (QWidget* window = services != nullptr ? services->window() : nullptr) {
        if (window->metaObject()->indexOfSlot("showWidgetHelpTopic()") >= 0)
            connect(buttonBox_, SIGNAL(helpRequested()), window, SLOT(showWidgetHelpTopic()));
    }
    retranslate();
    typeButtons_.first()->setChecked(true);
}

void ImportCmdDialog::retranslate() {
    setWindowTitle(tr("Import Compiler Command File"));
    groupBox_->setTitle(tr("Choose the type of the new project:"));
    const char* const texts[5] = {"ASN.1 project (no code generation)", "Tessal C project", "Tessal C++ project",
                                  "Tessal Java project", "Tessal C# project"};
    for (int type = 0; type < 5; ++type) typeButtons_[type]->setText(tr(texts[type]));
}

void ImportCmdDialog::accept() {
    for (auto it = typeButtons_.constBegin(); it != typeButtons_.constEnd(); ++it) {
        if (it.value()->isChecked()) {
            productType_ = it.key();
            break;
        }
    }
    QDialog::accept();
}

void ImportCmdDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

int ImportCmdDialog::ask(QWidget* parent) {
    ImportCmdDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.productType() : -1;
}
