// The cross-compilation boxes of a C or C++ project on the wizard's first page: the target
// platform, the rad1aviv file that describes it, and the files known per platform, which are
// remembered for the next run.
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

#include "ide/app/application_settings.h"
#include "ide/project/rad1aviv_file.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "ide/wizards/enc_rules_list_widget.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/new_project_host.h"
#include "ide/wizards/new_project_wizard.h"

namespace {

const char* const kValidationTitle = "Project Settings Validation Warning";

}  // namespace

void NewProjectWizard::setUpCrossCompileBox(ProductType type) {
    const bool c = type == ProductC;
    QGroupBox* box = crossCompileBox(c);
    QComboBox* platforms = platformsComboBox(c);
    QLineEdit* field = rad1avivLineEdit(c);
    box->hide();
    // The platforms of the rad1aviv files of the tool chain's default installation.
    ApplicationSettings* store = NewProjectHost::instance()->settings();
    QStringList& names = m_platforms[c ? 0 : 1];
    names = store != nullptr ? ProjectSettingsDialog::platformNamesIn(defaultProductPath(*store, type)) : QStringList();
    if (names.isEmpty()) return;
    connect(c ? ui.cRad1avivBrowseButton : ui.cppRad1avivBrowseButton, &QToolButton::clicked, this,
            &NewProjectWizard::onRad1avivFileBrowseButtonClicked);
    connect(field, &QLineEdit::textEdited, this, &NewProjectWizard::onRad1avivLineEditTextEdited);
    connect(platforms, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &NewProjectWizard::onPlatformsComboBoxCurrentIndexChanged);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    platforms->addItems(sorted);
    const QStringList files = c ? store->cRad1AvivFiles() : store->cppRad1AvivFiles();
    const QString current = c ? store->cRad1AvivCurrentPlatform() : store->cppRad1AvivCurrentPlatform();
    for (const QString& path : files) {
        Rad1AvivFile file(path);
        if (!file.read()) continue;
        const QString platform = file.platformName();
        for (int i = 0; i < platforms->count(); ++i) {
            if (platforms->itemText(i) == platform) platforms->setItemData(i, path, Qt::UserRole);
            if (platforms->itemText(i) == current) {
                platforms->setCurrentIndex(i);
                field->setText(platforms->itemData(i, Qt::UserRole).toString());
            }
        }
    }
    box->setChecked(c ? store->cRad1AvivEnabled() : store->cppRad1AvivEnabled());
}

void NewProjectWizard::onRad1avivFileBrowseButtonClicked() {
    const bool c = sender() == ui.cRad1avivBrowseButton;
    QLineEdit* field = rad1avivLineEdit(c);
    QComboBox* platforms = platformsComboBox(c);
    if (!field->text().isEmpty()) m_lastRad1avivFile = field->text();
    QString start = m_lastRad1avivFile.isEmpty() ? currentLocation() : QFileInfo(m_lastRad1avivFile).absolutePath();
    if (start.isEmpty()) start = defaultDialogDirectory(0);
    const QString file = getOpenFileName(this, tr("Select .rad1aviv File..."), start,
                                         tr(".rad1aviv files (rad1aviv.*);;All files (*.*)"));
    if (file.isEmpty()) return;
    m_lastRad1avivFile = file;
    addLocation(QFileInfo(file).absolutePath());
    if (checkRad1avivFile(file, platforms->currentText(), this, QString::fromLatin1(kValidationTitle))) {
        platforms->setItemData(platforms->currentIndex(), file, Qt::UserRole);
        field->setText(file);
    }
}

void NewProjectWizard::onRad1avivLineEditTextEdited(QString _text) {
    QComboBox* platforms = platformsComboBox(sender() == ui.cRad1avivFileLineEdit);
    if (platforms->currentIndex() >= 0) platforms->setItemData(platforms->currentIndex(), _text, Qt::UserRole);
}

void NewProjectWizard::onPlatformsComboBoxCurrentIndexChanged(int _idx) {
    const bool c = sender() == ui.cPlatformsComboBox;
    rad1avivLineEdit(c)->setText(platformsComboBox(c)->itemData(_idx, Qt::UserRole).toString());
}

bool NewProjectWizard::validateCurrentPage() {
    if (currentId() != ProjectTypePageId) return true;
    bool ok = true;
    const bool c = m_productType == ProductC;
    if ((c && ui.cCrossCompileGroupBox->isChecked()) ||
        (m_productType == ProductCpp && ui.cppCrossCompileGroupBox->isChecked())) {
        const QString path = rad1avivLineEdit(c)->text();
        if (checkRad1avivFile(path, platformsComboBox(c)->currentText(), this, QString::fromLatin1(kValidationTitle))) {
            m_rad1avivPath = path;
            m_encRulesList->setProductType(m_productType);
        } else {
            ok = false;
        }
    }
    // The paths known per platform are kept whatever the check said.
    const auto known = [](const QComboBox* platforms) {
        QStringList files;
        for (int i = 0; i < platforms->count(); ++i) {
            const QString path = platforms->itemData(i, Qt::UserRole).toString();
            if (!path.isEmpty()) files << path;
        }
        return files;
    };
    if (ApplicationSettings* store = NewProjectHost::instance()->settings()) {
        store->setCRad1AvivFiles(known(ui.cPlatformsComboBox));
        store->setCppRad1AvivFiles(known(ui.cppPlatformsComboBox));
    }
    return ok;
}
