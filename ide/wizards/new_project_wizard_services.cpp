// What the new-project wizard's companion widgets call back: the location list, the project-file
// chooser, the listing of a standard's ASN.1 files, the list font and the shared texts.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QWidget>

#include "ide/app/quillet_application.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/new_project_wizard.h"

namespace {

QString& standardsDirOverride() {
    static QString dir;
    return dir;
}

}  // namespace

QString newProjectStepTitle(int pageId, ProductType type) {
    return NewProjectWizard::tr("New Project Wizard - Step %1 of %2")
        .arg(pageId + 1)
        .arg(type != ProductNone ? 6 : 5);
}

QString wizardToolTipParagraph(const QString& text) {
    return NewProjectWizard::tr("<p style=\"font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
                                "font-style:normal;\">%1</p>")
        .arg(text);
}

void asn1FilesInDirectory(const QString& dir, QStringList& files) {
    if (dir.isEmpty() || !QFileInfo(dir).isDir()) return;
    const QDir folder(dir);
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().endsWith(QLatin1String(".asn"), Qt::CaseSensitive)) files << entry.filePath();
    }
}

void applyWizardListFont(QWidget* list) {
    if (list == nullptr) return;
    QFont font = list->font();
    font.setBold(false);
    if (font.pointSizeF() > 8) font.setPointSizeF(font.pointSizeF() - 1);
    list->setFont(font);
}

QString wizardAsn1StandardsDir() {
    const QString& own = standardsDirOverride();
    if (!own.isNull()) return own;
    QuilletApplication* application = QuilletApplication::instance();
    return application != nullptr ? application->asn1StandardsDir() : QString();
}

void setWizardAsn1StandardsDir(const QString& dir) { standardsDirOverride() = dir; }

int NewProjectWizard::addLocation(const QString& path) {
    for (int i = 0; i < ui.locationComboBox->count(); ++i) {
        if (ui.locationComboBox->itemText(i) == path) {
            m_locationIndex = i;
            return i;
        }
    }
    if (!QFileInfo(path).isDir()) return -1;
    ui.locationComboBox->addItem(path);
    m_locationIndex = ui.locationComboBox->count() - 1;
    return m_locationIndex;
}

QString NewProjectWizard::currentLocation() const { return ui.locationComboBox->itemText(m_locationIndex); }

bool NewProjectWizard::selectProjectFile(QString& fileName, QString* productHint) {
    QString filter = tr("%1 projects (*%2)").arg(QStringLiteral("Quillet"), QStringLiteral(".qlproj"));
    if (currentId() != UserFilesPageId) {
        const QString older = tr(";;%1 GUI projects (*%2)");
        switch (m_productType) {
        case ProductNone:
            filter += older.arg(QString::fromLatin1(productName(ProductNone)), QStringLiteral(".vyrplguiprj"));
            break;
        case ProductC:
            filter += older.arg(QString::fromLatin1(productTitle(ProductC)), QStringLiteral(".vyrguiprj"));
            break;
        case ProductJava:
            filter += older.arg(QString::fromLatin1(productTitle(ProductJava)), QStringLiteral(".vyrgujprj"));
            break;
        default:
            break;
        }
        if (m_productType == ProductNone || currentId() != EncFilesPageId) {
            filter += tr(";;%1 command files (*%2)")
                          .arg(QString::fromLatin1(productName(m_productType)), QStringLiteral(".cmd"));
        }
    }
    QString start = fileName;
    if (start.isEmpty()) start = m_lastProjectFile.isEmpty() ? currentLocation() : m_lastProjectFile;
    const QString answer = getOpenFileName(this, tr("Select Project File..."), start, filter);
    if (answer.isEmpty()) return false;
    m_lastProjectFile = answer;
    addLocation(QFileInfo(answer).absolutePath());
    fileName = answer;
    if (productHint != nullptr)
        *productHint = QString::fromLatin1(productName(m_productType)) + QLatin1String("_verified");
    return true;
}
