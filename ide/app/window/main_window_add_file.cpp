// The main window's side of the add-file, save-as, properties and new-encoding dialogs: the
// commands that run them, what the project does with their results, and the services the
// dialogs ask of the window (help, the active project, compiling, editors).
#include <QFile>
#include <QFileInfo>

#include "ide/app/window/main_window.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/add_encoding_file_dialog.h"
#include "ide/wizards/add_file_dialog.h"
#include "ide/wizards/folder_tree_item.h"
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
    QWidget* openDocument(Document*, int) override {
        // PENDING: the view factory of the editors (editors issue) opens the document; until then
        // no editor takes it.
        return nullptr;
    }
    void markViewModified(QWidget*) override {
        // PENDING: DocumentView::changed(true) of the editors (editors issue).
    }
    bool setValueEditorReloadPending(const QString&, Asn1Project*) override {
        // PENDING: ValueEditor::reloadPending of the value editor (value editor issue); no value
        // editor is open yet.
        return false;
    }
    QByteArray valueNotationFromText(Asn1Project*, const QString&, const QString& text) override {
        // PENDING: TypeNode::valueNotationFromText (value editor issue) converts the plain text.
        return text.toUtf8();
    }
    int pduKind(Asn1Project* project, const QString& pduName) override {
        if (project == nullptr || pduName.isEmpty()) return -1;
        TypeNode* type = project->runtimeSession().findType(pduName);
        return type != nullptr ? type->kind() : -1;
    }

private:
    MainWindow* window_;
};

QStringList pduNames(Asn1Project* project) {
    return project != nullptr && project->isCompiled() ? project->runtimeSession().pduNames() : QStringList();
}

// The kind of the project-tree folder that is selected; Other when none is.
FileKind selectedFolderKind(ProjectPane* pane) {
    if (pane == nullptr) return Other;
    for (TreeItem* item : pane->selectedItems()) {
        if (auto* folder = dynamic_cast<FolderTreeItem*>(item)) return folder->kind();
    }
    return Other;
}

}  // namespace

void MainWindow::installWizardServices() { WizardServices::install(new MainWindowWizardServices(this)); }

Document* MainWindow::documentForFileDialog() const {
    if (Document* current = currentDocument()) return current;
    const QList<Document*> selected = projectPane_ != nullptr ? projectPane_->selectedDocuments() : QList<Document*>();
    return selected.isEmpty() ? nullptr : selected.first();
}

void MainWindow::on_Project_AddFile() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postError(tr("No project is open to add files to."));
        return;
    }
    AddFileDialog dialog(project, selectedFolderKind(projectPane_), this, AddFileDialog::AddFile);
    dialog.setPduTypes(pduNames(project));
    if (dialog.exec() != QDialog::Accepted) return;
    for (const QString& path : dialog.fileNames()) {
        Document* document = nullptr;
        switch (dialog.fileType()) {
        case Asn1:
            document = new Asn1File(project, path);
            break;
        case Encoding:
            document = new EncodingFile(project, path, dialog.format(), dialog.encodingRule(), dialog.pduName(),
                                        QByteArray(), dialog.decodeOptions(), dialog.saveOptions());
            break;
        case Generated:
        case User:
            document = new UserFile(project, path);
            break;
        default:
            break;
        }
        if (document != nullptr) project->addProjectItem(document, true, true);
    }
}

void MainWindow::on_Project_DocumentProperties() {
    Document* document = documentForFileDialog();
    if (document == nullptr) return;
    AddFileDialog dialog(document, AddFileDialog::Properties, this, true);
    dialog.setPduTypes(pduNames(document->project()));
    dialog.exec();
}

void MainWindow::on_File_SaveAs() {
    Document* document = documentForFileDialog();
    if (document == nullptr) return;
    Asn1Project* project = document->project();
    AddFileDialog dialog(document, AddFileDialog::SaveAs, this, true);
    dialog.setPduTypes(pduNames(project));
    if (dialog.exec() != QDialog::Accepted || dialog.fileNames().isEmpty()) return;
    const QString target = dialog.fileNames().first();
    auto* encoding = qobject_cast<EncodingFile*>(document);
    if (encoding != nullptr && project != nullptr) {
        // The messages decoded from the document, written again under the chosen rule, format
        // and save options.
        auto copy = std::make_unique<EncodingFile>(project, target, dialog.format(), dialog.encodingRule(),
                                                   encoding->pduName(), QByteArray(), dialog.decodeOptions(),
                                                   dialog.saveOptions());
        copy->setSaveOptions(dialog.saveOptions());
        QList<Asn1Encoding*> values;
        QByteArray rest;
        const bool decoded = encoding->checkValues(values, rest);
        const bool written = decoded && copy->reencode(values, rest, true);
        EncodingFile::releaseMessages(values);
        if (!written) {
            postError(decoded ? copy->lastError() : encoding->lastError(), project);
            return;
        }
        if (dialog.addToProject()) project->addProjectItem(copy.release(), true, true);
        return;
    }
    // Any other document is copied as it stands.
    QByteArray bytes = document->contents();
    if (bytes.isEmpty()) {
        QFile source(document->filePath().absoluteFilePath());
        if (source.open(QIODevice::ReadOnly)) bytes = source.readAll();
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        postError(tr("Failed to open the file '%1' for writing.").arg(target), project);
        return;
    }
    out.close();
    if (dialog.addToProject() && project != nullptr) {
        Document* copy = qobject_cast<Asn1File*>(document) != nullptr ? static_cast<Document*>(new Asn1File(project, target))
                                                                      : new UserFile(project, target);
        project->addProjectItem(copy, true, true);
    }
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
