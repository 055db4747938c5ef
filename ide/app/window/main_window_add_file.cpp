// The main window's side of the add-file, save-as, properties and new-encoding dialogs: the
// commands that run them, what the project does with their results, and the services the
// dialogs ask of the window (help, the active project, compiling, editors).
#include <QFile>
#include <QFileInfo>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/editors/document_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/add_encoding_file_dialog.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/wizard_services.h"

namespace {

class MainWindowWizardServices : public QObject, public WizardServices {
public:
    explicit MainWindowWizardServices(MainWindow* window) : QObject(window), window_(window) {}
    ~MainWindowWizardServices() override {
        if (WizardServices::instance() == this) WizardServices::install(nullptr);
    }

    void showWidgetHelpTopic(QWidget* widget) override { window_->showWidgetHelpTopic(widget); }
    Asn1Project* activeProject() override { return window_->activeProject(); }
    bool compileProject(Asn1Project* project) override {
        if (project == nullptr) return false;
        if (!project->isCompiled()) project->compile(false, false);
        return project->isCompiled();
    }
    QWidget* openDocument(Document* document, int editorKind) override {
        // The window's view factory makes the view its kind names; a kind without a factory in
        // this build, or a document its view cannot read, opens nothing.
        try {
            return window_->openDocument(document, editorKind);
        } catch (const Exception& failure) {
            postError(failure.message(), document != nullptr ? document->project() : nullptr);
            return nullptr;
        }
    }
    void markViewModified(QWidget* widget) override {
        if (auto* view = qobject_cast<DocumentView*>(widget)) view->setModified(true);
    }
    bool setValueEditorReloadPending(const QString& path, Asn1Project* project) override {
        return window_->setValueEditorReloadPending(path, project);
    }
    QByteArray valueNotationFromText(Asn1Project* project, const QString& pduName, const QString& text) override {
        TypeNode* type = project != nullptr ? project->runtimeSession().findType(pduName) : nullptr;
        return type != nullptr ? type->valueNotationFromText(text) : text.toUtf8();
    }
    int pduKind(Asn1Project* project, const QString& pduName) override {
        if (project == nullptr || pduName.isEmpty()) return -1;
        TypeNode* type = project->runtimeSession().findType(pduName);
        return type != nullptr ? type->kind() : -1;
    }

private:
    MainWindow* window_;
};

// Save As and Add File through the add-file dialog (Properties is the base class's dialog).
class AddFileDocumentDialogs : public QObject, public DocumentDialogs {
public:
    explicit AddFileDocumentDialogs(QObject* parent) : QObject(parent) {}
    ~AddFileDocumentDialogs() override {
        if (DocumentDialogs::instance() == this) DocumentDialogs::install(nullptr);
    }

    bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice) override {
        if (doc == nullptr || choice == nullptr) return false;
        AddFileDialog dialog(doc, AddFileDialog::SaveAs, parent, true);
        dialog.setPduTypes(pduTypes);
        if (dialog.exec() != QDialog::Accepted || dialog.fileNames().isEmpty()) return false;
        fill(dialog, choice);
        if (auto* encoding = qobject_cast<EncodingFile*>(doc)) {
            if (choice->pduName.isEmpty()) choice->pduName = encoding->pduName();
        } else {
            choice->kind = qobject_cast<Asn1File*>(doc) != nullptr ? 0 : 3;
        }
        return true;
    }
    bool addFiles(QWidget* parent, Asn1Project* project, int kind, const QStringList& pduTypes,
                  DocumentChoice* choice) override {
        if (choice == nullptr) return false;
        AddFileDialog dialog(project, FileKind(kind), parent, AddFileDialog::AddFile);
        dialog.setPduTypes(pduTypes);
        if (dialog.exec() != QDialog::Accepted || dialog.fileNames().isEmpty()) return false;
        fill(dialog, choice);
        return true;
    }
private:
    static void fill(const AddFileDialog& dialog, DocumentChoice* choice) {
        choice->filePaths = dialog.fileNames();
        choice->kind = dialog.fileType();
        choice->pduName = dialog.pduName();
        choice->rule = dialog.encodingRule();
        choice->contentFlags = dialog.format();
        choice->options = dialog.decodeOptions();
        choice->options.owner = nullptr;
        choice->saveOptions = dialog.saveOptions();
        choice->addToProject = dialog.addToProject();
    }
};

}  // namespace

void MainWindow::installWizardServices() {
    WizardServices::install(new MainWindowWizardServices(this));
    DocumentDialogs::install(new AddFileDocumentDialogs(this));
}

void MainWindow::on_Project_CreateEncoding() {
    // The new encoding becomes a file of the active project: without one there is nowhere to
    // put it.
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postError(tr("No project is open to create an encoding in."));
        return;
    }
    AddEncodingFileDialog dialog(project, this);
    dialog.exec();
}
