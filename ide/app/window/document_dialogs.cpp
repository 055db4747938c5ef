#include "ide/app/window/document_dialogs.h"

#include <QFileInfo>
#include <QObject>

#include "ide/app/prompt_service.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/wizards/add_file_dialog.h"

namespace {
DocumentDialogs* g_installed = nullptr;

// The kind a document keeps under a new name: generated files become user files.
int kindOf(const Document* doc) {
    if (qobject_cast<const Asn1File*>(doc) != nullptr)
        return 0;
    if (qobject_cast<const EncodingFile*>(doc) != nullptr)
        return 1;
    return 3;
}

// The kind a chosen file is added as when no folder decided it.
int kindOfPath(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("asn") || suffix == QLatin1String("asn1"))
        return 0;
    if (EncodingRules::indexFromFileName(path, -1) >= 0)
        return 1;
    return 3;
}
}  // namespace

// The plain file choices: the main window installs the add-file dialog over them at start-up
// (main_window_add_file.cpp). They serve where no main window installed its dialogs, and the
// tests that drive saving and adding without the dialog install them back.
bool DocumentDialogs::saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice) {
    Q_UNUSED(pduTypes);
    if (doc == nullptr || choice == nullptr)
        return false;
    const QString path = PromptService::saveFileName(parent, QObject::tr("Save As..."), doc->filePath().filePath(),
                                                     asn1FileFilter() + otherFileFilter());
    if (path.isEmpty())
        return false;
    choice->filePaths = QStringList{path};
    choice->kind = kindOf(doc);
    choice->contentFlags = doc->contentFlags();
    if (auto* encoding = qobject_cast<EncodingFile*>(doc)) {
        choice->pduName = encoding->pduName();
        choice->rule = encoding->rule();
        choice->options = encoding->encodingFileOptions();
        choice->saveOptions = encoding->saveOptions();
    }
    choice->addToProject = false;
    return true;
}

bool DocumentDialogs::addFiles(QWidget* parent, Asn1Project* project, int kind, const QStringList& pduTypes,
                               DocumentChoice* choice) {
    Q_UNUSED(project);
    Q_UNUSED(pduTypes);
    if (choice == nullptr)
        return false;
    const QStringList paths = PromptService::openFileNames(parent, QObject::tr("Add File"), QString(),
                                                           asn1FileFilter() + otherFileFilter());
    if (paths.isEmpty())
        return false;
    choice->filePaths = paths;
    choice->kind = kind != 4 ? kind : kindOfPath(paths.first());
    if (choice->kind == 1) {
        choice->rule = EncodingRules::indexFromFileName(paths.first(), RuleBer);
        choice->contentFlags = choice->rule >= RuleXer ? Document::TextContent : Document::BinaryContent;
    }
    return true;
}

// The add-file dialog in its Properties mode, for a document of any kind: it writes the
// accepted properties into the document itself. The window asks for the PDU of an encoding
// file without one before it opens it, so only then may the dialog be left without a PDU.
bool DocumentDialogs::properties(QWidget* parent, Document* doc, int page, const QStringList& pduTypes) {
    Q_UNUSED(page);
    if (doc == nullptr)
        return false;
    auto* encoding = qobject_cast<EncodingFile*>(doc);
    const bool requirePdu = encoding == nullptr || !encoding->pduName().isEmpty();
    AddFileDialog dialog(doc, AddFileDialog::Properties, parent, requirePdu);
    dialog.setPduTypes(pduTypes);
    return dialog.exec() == QDialog::Accepted;
}

// importAsn1 runs the import dialog (main_window_welcome.cpp).

QString DocumentDialogs::asn1FileFilter() { return QObject::tr("ASN.1 Files (*.asn *.asn1);;"); }

QString DocumentDialogs::otherFileFilter() { return QObject::tr("All Files (*);;"); }

DocumentDialogs* DocumentDialogs::instance() {
    static DocumentDialogs plain;
    return g_installed != nullptr ? g_installed : &plain;
}

void DocumentDialogs::install(DocumentDialogs* dialogs) { g_installed = dialogs; }
