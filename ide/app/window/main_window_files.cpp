// The project file commands of the main window: add existing files, create a new ASN.1 file,
// remove files, folders and projects from the project pane, move an ASN.1 file in the
// compilation order, open a file's properties, import ASN.1 notation extracted from a document,
// open files in the system's editor, copy generated files to the user files, and open the
// selected files in a chosen kind of editor.
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QUrl>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/tree_item.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/file_system_watcher.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/document_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/directory_tree_item.h"
#include "ide/wizards/file_dialogs.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

namespace {
Document* documentOf(const TreeItem* item) { return isFileTreeItem(item) ? documentOfItem(item) : nullptr; }

// Generated files and their folders are not removed one by one (Clear empties the list).
bool isGeneratedFileItem(const TreeItem* item) {
    return dynamic_cast<const GeneratedFileTreeItem*>(item) != nullptr ||
           dynamic_cast<const DirectoryTreeItem*>(item) != nullptr;
}

// The top-level item of the tree (below the root) that holds the item.
TreeItem* topLevelItem(TreeItem* item) {
    TreeItem* at = item;
    while (at != nullptr && at->parent() != nullptr && at->parent()->parent() != nullptr)
        at = at->parent();
    return at;
}
}  // namespace

QList<TreeItem*> MainWindow::selectedProjectItems() const {
    QList<TreeItem*> items;
    if (projectPane_ == nullptr || projectPane_->selectionModel() == nullptr)
        return items;
    for (const QModelIndex& index : projectPane_->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            if (TreeItem* item = projectTreeModel_->itemFromIndex(index))
                items << item;
    return items;
}

void MainWindow::closeDocument(Document* doc, bool removeFromProject) {
    if (doc == nullptr)
        return;
    if (DocumentView* view = editors_.value(doc, nullptr))
        closeEditor(view);
    Asn1Project* project = doc->project();
    if (removeFromProject && project != nullptr) {
        project->removeProjectItem(doc, true);
        if (qobject_cast<Asn1File*>(doc) != nullptr)
            hideReferencesOf(project);
    }
}

bool MainWindow::projectHasPendingChanges(Asn1Project* project) const {
    if (project == nullptr)
        return false;
    if (project->isModified())
        return true;
    if (!project->openedDocuments().isEmpty() && encodingsToOpen_.isEmpty())
        return true;
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it)
        if (it.key()->project() == project && it.value()->isModified())
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Adding and creating files

void MainWindow::on_Project_AddFile() {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    int kind = 4;
    const QList<TreeItem*> selected = selectedProjectItems();
    if (!selected.isEmpty()) {
        if (selected.size() != 1) {
            postWarning(tr("Multiple (or no) items are selected! Please select only one."));
            return;
        }
        auto* top = dynamic_cast<ProjectTreeItem*>(topLevelItem(selected.first()));
        if (top == nullptr || top->project() == nullptr) {
            postWarning(tr("Bad project item!"));
            return;
        }
        project = top->project();
        if (auto* folder = dynamic_cast<FolderTreeItem*>(selected.first()))
            if (folder->parent() == top)
                kind = folder->kind();
    }
    DocumentChoice choice;
    const bool accepted =
        DocumentDialogs::instance()->addFiles(this, project, kind, project->runtimeSession().pduNames(), &choice);
    refreshTabGroupFocus();
    if (!accepted || choice.filePaths.isEmpty())
        return;
    for (const QString& path : choice.filePaths) {
        Document* doc = nullptr;
        switch (choice.kind) {
        case 0: doc = new Asn1File(project, path, 0); break;
        case 1:
            doc = new EncodingFile(project, path, choice.contentFlags, choice.rule, choice.pduName, QByteArray(),
                                   choice.options, choice.saveOptions);
            break;
        case 2: doc = new GeneratedFile(project, path); break;
        case 3: doc = new UserFile(project, path); break;
        default: break;
        }
        if (doc != nullptr)
            project->addProjectItem(doc, true, true);
    }
    updateActionsAvailability();
}

void MainWindow::on_Project_CreateFile() {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    const QString base = project->projectName();
    QString name = base + QStringLiteral(".asn");
    for (int n = 1; project->findDocument(name, true, false) != nullptr; ++n)
        name = base + QString::number(n) + QStringLiteral(".asn");
    auto* doc = new Asn1File(project, name, 0);

    DocumentView* view = nullptr;
    try {
        view = openDocument(doc, DocumentView::DefaultKind, -1);
    } catch (const Exception& failure) {
        postError(failure.message());
    }
    if (view == nullptr) {
        delete doc;
        return;
    }
    QString filter = fileKindFilter(Asn1, project->productType()) + fileKindFilter(Other, project->productType());
    filter.chop(2);
    const QString path =
        getSaveFileName(this, tr("New ASN.1 File"), filter, project->folder() + QLatin1Char('/') + doc->fileName(),
                        nullptr, QFileDialog::Options(), true);
    if (path.isEmpty()) {
        closeEditor(view);
        if (!project->openedDocuments().contains(doc))
            delete doc;
        return;
    }
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    doc->setPath(absolute);
    QString error;
    if (!view->save(error)) {
        postError(tr("Failed to save the file '%1'.\n%2").arg(doc->fileName(), error));
        closeEditor(view);
        delete doc;
        return;
    }
    fileWatcher_->watch(absolute);
    centralTabWidget()->updateTab(view);
    project->addProjectItem(doc, true, true);
    updateActionsAvailability();
}

// ---------------------------------------------------------------------------------------------
// Removing

void MainWindow::on_Project_RemoveFile() {
    const QList<TreeItem*> selected = selectedProjectItems();
    QList<TreeItem*> items;
    for (TreeItem* item : selected) {
        if (isGeneratedFileItem(item))
            continue;
        bool ancestorSelected = false;
        for (TreeItem* at = item->parent(); at != nullptr; at = at->parent())
            if (selected.contains(at))
                ancestorSelected = true;
        if (!ancestorSelected)
            items << item;
    }
    if (items.isEmpty())
        return;

    QStringList names;
    for (TreeItem* item : items) {
        if (dynamic_cast<FolderTreeItem*>(item) != nullptr) {
            for (TreeItem* child : item->children())
                names << child->text(0);
        } else {
            names << item->text(0);
        }
    }
    if (!names.isEmpty()) {
        QString text = tr("Are you sure you want to remove the following items?") + QStringLiteral("<hr>");
        for (const QString& name : names)
            text += QStringLiteral("  ") + name.toHtmlEscaped() + QStringLiteral("<br>");
        if (PromptService::question(this, tr("Removing Files"), text, QMessageBox::Yes | QMessageBox::No,
                                    QMessageBox::Yes) == QMessageBox::No)
            return;
    }

    TreeItem* next = projectTreeModel_->itemToSelectAfterRemoval(items);
    TreeItem* ancestor = projectTreeModel_->commonAncestor(items);
    auto* ancestorProject = dynamic_cast<ProjectTreeItem*>(ancestor);
    if (ancestorProject == nullptr || !projectHasPendingChanges(ancestorProject->project())) {
        selectProjectItem(next, false);
        next = nullptr;
    }

    projectPaneFollows_ = false;
    for (TreeItem* item : items) {
        if (auto* folder = dynamic_cast<FolderTreeItem*>(item)) {
            if (folder->kind() == 2) {
                if (Asn1Project* project = ProjectPane::projectOf(folder))
                    project->clearGeneratedFiles();  // its announcements close their views
                continue;
            }
            const int count = folder->childCount();
            for (int i = 0; i < count; ++i) {
                TreeItem* child = folder->child(0);
                Document* doc = documentOf(child);
                if (doc == nullptr)
                    break;
                closeDocument(doc, true);
            }
        } else if (auto* project = dynamic_cast<ProjectTreeItem*>(item)) {
            if (!closeProject(project->project()))
                break;
        } else if (Document* doc = documentOf(item)) {
            closeDocument(doc, true);
        }
    }
    if (next != nullptr)
        selectProjectItem(next, false);
    updateActionsAvailability();
    projectPaneFollows_ = true;
    projectPane_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Moving, properties, import

void MainWindow::moveAsn1File(int delta) {
    const QModelIndexList indexes = projectPane_->selectionModel()->selectedIndexes();
    for (const QModelIndex& index : indexes) {
        if (index.column() != 0)
            continue;
        TreeItem* item = projectTreeModel_->itemFromIndex(index);
        if (qobject_cast<Asn1File*>(documentOf(item)) == nullptr) {
            postWarning(tr("The operation \"Move ASN.1 File\" cannot be applied to the selected item."));
            continue;
        }
        TreeItem* parent = item->parent();
        const int row = item->row();
        const int target = row + delta;
        if (parent == nullptr || target < 0 || target >= parent->childCount())
            continue;
        if (Asn1Project* project = documentOf(item)->project())
            project->moveAsn1File(row, target);
        projectTreeModel_->removeItem(item, false);
        projectTreeModel_->insertItem(item, parent, target);
        projectPane_->selectionModel()->setCurrentIndex(projectTreeModel_->indexOf(item, 0),
                                                        QItemSelectionModel::ClearAndSelect);
    }
}

void MainWindow::on_Project_MoveAsn1FileUp() { moveAsn1File(-1); }

void MainWindow::on_Project_MoveAsn1FileDown() { moveAsn1File(1); }

void MainWindow::on_Project_DocumentProperties() {
    Document* doc = nullptr;
    if (focusWidget() == projectPane_) {
        const QList<Document*> docs = projectPane_->selectedDocuments();
        if (!docs.isEmpty())
            doc = docs.first();
    }
    showDocumentProperties(doc, 0);
}

void MainWindow::on_Project_ImportAsn1() {
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    ImportChoice choice;
    const bool accepted = DocumentDialogs::instance()->importAsn1(this, project, &choice);
    refreshTabGroupFocus();
    if (!accepted)
        return;
    QString proposed = QFileInfo(choice.sourcePath).completeBaseName() + QStringLiteral(".asn");
    if (proposed.isEmpty() || !(proposed.at(0).isLetter() || proposed.at(0) == QLatin1Char('_')))
        proposed.prepend(QLatin1Char('a'));
    const QString path =
        getSaveFileName(this, tr("Save Extracted ASN.1 Notation As..."), tr("ASN.1 Files (*.asn)"),
                        project->folder() + QLatin1Char('/') + proposed, nullptr, QFileDialog::Options(), true);
    if (path.isEmpty())
        return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    {
        // A target that cannot be written is reported, and nothing is added or opened.
        WatchSuspension suspension(fileWatcher_, absolute);
        QFile file(absolute);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
            file.write(choice.notation) != choice.notation.size() || !file.flush()) {
            postError(tr("Failed to write the file '%1'.\n%2").arg(absolute, file.errorString()));
            return;
        }
    }
    Document* doc = project->findDocument(absolute, false, false);
    if (doc == nullptr) {
        doc = new Asn1File(project, absolute, 0);
        project->addProjectItem(doc, true, true);
    } else if (DocumentView* view = editors_.value(doc, nullptr)) {
        reloadOrClose(doc, view);
    }
    try {
        openDocument(doc, DocumentView::DefaultKind, -1);
    } catch (const Exception& failure) {
        postError(failure.message());
    }
}

// ---------------------------------------------------------------------------------------------
// Outside editor, copies and the Edit commands

void MainWindow::on_Project_OpenInExternalEditor() {
    const QList<Document*> docs = projectPane_->selectedDocuments();
    bool generated = false;
    bool xslOrSample = false;
    for (Document* doc : docs) {
        auto* file = qobject_cast<GeneratedFile*>(doc);
        if (file == nullptr)
            continue;
        generated = true;
        if (file->fileName().endsWith(QLatin1String(".xsl")) || file->isSampleCodeFile()) {
            xslOrSample = true;
            break;
        }
    }
    ApplicationSettings* store = settings();
    if (generated && store != nullptr && store->warnForExtEditOfGenFiles()) {
        const QString hint = xslOrSample ? tr("<p>To customize generated XSL or sample code files, select <i>'Copy to "
                                              "User Files...'</i> from the context menu and edit the file copy "
                                              "instead of a newly generated file.</p>")
                                         : QString();
        QMessageBox box(QMessageBox::Warning, displayName(),
                        tr("<p>Do not change generated files in an external editor. All changes will be lost "
                           "after the next recompilation.</p>%1")
                            .arg(hint),
                        QMessageBox::Ok, this);
        box.setTextFormat(Qt::RichText);
        // The check box below the box's own rows, from the text's column to the last one.
        auto* dontShow = new QCheckBox(tr("Do not show this dialog again"), &box);
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
            grid->addWidget(dontShow, grid->rowCount(), 1, 1, grid->columnCount() - 1);
        PromptService::execBox(box);
        if (dontShow->isChecked())
            store->setWarnForExtEditOfGenFiles(false);
    }
    QuilletApplication* application = QuilletApplication::instance();
    for (Document* doc : docs) {
        const QString path = doc->filePath().filePath();
        const QUrl url = QUrl::fromLocalFile(path);
        if (application != nullptr && application->hookProcesses()) {
            application->showHookedLaunch(QStringLiteral("URL"), url.toString());
            continue;
        }
        if (!QDesktopServices::openUrl(url))
            postWarning(tr("Failed to open document '%1' in external editor.").arg(QDir::fromNativeSeparators(path)));
    }
}

void MainWindow::on_File_CopyToUserFiles() {
    if (focusWidget() != projectPane_)
        return;
    for (Document* doc : projectPane_->selectedDocuments())
        if (qobject_cast<GeneratedFile*>(doc) != nullptr)
            saveDocumentAs(doc);
}

void MainWindow::editSelectedFiles(int kind) {
    for (Document* doc : projectPane_->selectedDocuments()) {
        try {
            openDocument(doc, kind, -1);
        } catch (const Exception& failure) {
            postError(failure.message());
            return;
        }
    }
}

void MainWindow::on_Project_EditFile() { editSelectedFiles(DocumentView::DefaultKind); }
void MainWindow::on_Project_EditFileAsText() { editSelectedFiles(DocumentView::TextKind); }
void MainWindow::on_Project_EditFileInValueEditor() { editSelectedFiles(DocumentView::ValueKind); }
void MainWindow::on_Project_EditFileAsHex() { editSelectedFiles(DocumentView::HexKind); }
