// The main window's compile commands: the three commands of the Project menu and the settings
// dialog's request, the checks before a compilation and its reports, the compilation that
// encoding files named on the command line need, and the slots that follow a project's
// generated files while the project updates them.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QProgressDialog>
#include <QStatusBar>
#include <QMessageBox>
#include <QStackedWidget>

#include "ide/app/window/main_window.h"
#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/sample_code_settings.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

void MainWindow::on_Project_Compile() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Failed to find the project to compile!"));
        return;
    }
    compileProject(project, true, false);
}

void MainWindow::on_Project_CompileWithoutGenFiles() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Failed to find the project to compile!"));
        return;
    }
    compileProject(project, false, false);
}

void MainWindow::on_Project_CompileWithGenSampleCode() {
    Asn1Project* project = activeProject();
    if (project == nullptr) {
        postWarning(tr("Failed to find the project to compile!"));
        return;
    }
    int maxRecords = 1;
    int splitLevel = 1;
    const int flags = settings() != nullptr ? settings()->sampleCodeSettings(maxRecords, splitLevel) : 0;
    compileWithSampleCodeSettings(project, SampleCodeSettings(project, flags, maxRecords, splitLevel));
}

void MainWindow::on_Project_DispatchCompile(bool genOutFiles, bool genSampleCode) {
    if (genSampleCode) {
        Asn1Project* project = activeProject();
        if (project == nullptr) {
            postWarning(tr("Failed to find the project to compile!"));
            return;
        }
        compileProject(project, true, true);
    } else if (genOutFiles) {
        on_Project_Compile();
    } else {
        on_Project_CompileWithoutGenFiles();
    }
}

// No value editor of the project stays open while it compiles (the modified ones after the
// save-changes question), and the compiler sees the saved ASN.1 files.
bool MainWindow::saveProjectFilesBeforeCompile(Asn1Project* project) {
    QList<Document*> modified;
    QList<DocumentView*> others;
    for (auto it = editors_.constBegin(); it != editors_.constEnd(); ++it) {
        DocumentView* view = it.value();
        if (view == nullptr || view->kind() != DocumentView::ValueKind || it.key() == nullptr ||
            it.key()->project() != project)
            continue;
        if (view->isModified())
            modified << it.key();
        else
            others << view;
    }
    if (!modified.isEmpty() && showSaveChangesMessageBox(modified, {}, true, true) == QMessageBox::Cancel)
        return false;
    for (DocumentView* view : others)
        closeEditor(view);
    for (Document* file : project->asn1Files())
        saveDocument(file);
    return true;
}

bool MainWindow::compileProject(Asn1Project* project, bool genOutFiles, bool genSampleCode) {
    if (project == nullptr)
        return false;
    if (genOutFiles && !confirmOverwriteGeneratedFiles(project, genSampleCode))
        return false;
    if (!saveProjectFilesBeforeCompile(project)) {
        statusBar()->showMessage(tr("%1: ASN.1 compilation canceled.").arg(project->projectName()), 5000);
        return false;
    }
    // The preparation reports its own failure.
    if (genSampleCode && !project->prepareSampleCode())
        return false;
    QString missingOutput;
    QString outputFallback;
    QString missingWorking;
    if (genOutFiles) {
        const int type = project->productType();
        const QString output = project->outputDirectory(false);
        if (type != ProductNone && type != ProductCsharp && !output.isEmpty() && !QFileInfo(output).isDir()) {
            missingOutput = output;
            project->removeSettingsById(20);
            outputFallback = project->workingDirectory();
        }
        const QString working = project->workingDirectory();
        if (!QFileInfo(working).isDir()) {
            missingWorking = working;
            project->removeSettingsById(18);
        }
    }
    lastCompiledProject_ = project;
    const QDateTime generationBefore = project->lastOutputGeneration();
    const bool compiled = project->compile(genOutFiles, genSampleCode);
    noteOutputGeneration(project, genOutFiles && project->lastOutputGeneration() != generationBefore);
    // Message line numbers count from the compiled text.
    for (TextEditor* editor : findChildren<TextEditor*>()) {
        if (editor->document() != nullptr && editor->document()->project() == project)
            editor->clearLineDeltas();
    }
    const bool ok = compiled && project->isCompiled();
    if (ok) {
        // The one message with markup of the program's own: the name in italics.
        postHtmlMessage(tr("Compilation summary: The project <i>%1</i> includes %2 PDUs and %3 ASN.1 values.")
                            .arg(project->projectName().toHtmlEscaped())
                            .arg(project->runtimeSession().pduNames().size())
                            .arg(project->runtimeSession().valueReferenceCount()),
                        1, project);
        if (genSampleCode)
            postSampleCodeSummary(project);
    }
    if (!missingOutput.isEmpty())
        postWarning(tr("The '%1' output directory does not exist; the '%2' working directory will be used to store "
                       "generated files.")
                        .arg(missingOutput, outputFallback),
                    project);
    if (!missingWorking.isEmpty())
        postWarning(tr("The working directory '%1' does not exist and the project path '%2' will be used for "
                       "input/output files.")
                        .arg(missingWorking, project->workingDirectory()),
                    project);
    return ok;
}

// Opens an encoding file named on the command line in its default view; a failure to load it
// is posted to its project.
void MainWindow::openNamedDocument(Document* doc) {
    try {
        openDocument(doc, 0, -1);
    } catch (const Exception& error) {
        postError(error.message(), doc->project());
    }
}

void MainWindow::openNamedEncodingFiles() {
    if (encodingsToOpen_.isEmpty() || openProjects_.size() != 1)
        return;
    Asn1Project* project = openProjects_.first();
    bool ready = project->isCompiled() || compileProject(project, false, false);
    // A compilation without errors that yields no PDU builds no control table: no named file
    // can be decoded, and the pane says so instead of opening nothing silently.
    if ((ready || project->isCompiledOk()) && project->runtimeSession().pduNames().isEmpty()) {
        for (const QString& path : encodingsToOpen_)
            postError(tr("The '%1' file was not opened: the compiled ASN.1 syntax has no PDU to decode it with (only "
                         "the types of the root modules are PDUs: the last module, or every module with the "
                         "option \"Treat all modules as root modules\").")
                          .arg(path),
                      project);
        ready = false;
    }
    int failed = 0;
    if (ready) {
        for (const QString& path : encodingsToOpen_) {
            if (!QFileInfo(path).isFile()) {
                postError(tr("The '%1' file was not found, so it was skipped.\n").arg(path), project);
                continue;
            }
            const QString absolute = QFileInfo(path).absoluteFilePath();
            if (Document* known = project->findDocument(absolute, false, true)) {
                openNamedDocument(known);
                continue;
            }
            // The rule from the file name; else the one rule the project chose besides CSV
            // and value notation.
            int rule = EncodingRules::indexFromFileName(path, -1);
            const QList<int> rules = project->availableEncodingRules();
            if (rule == -1 && rules.size() == 3)
                rule = rules.first();
            // The PDU when the specification has one top-level PDU type.
            QStringList pdus = project->runtimeSession().markedPduNames();
            if (pdus.isEmpty())
                pdus = project->runtimeSession().pduNames();
            auto* file = new EncodingFile(project, absolute, 1, rule, pdus.size() == 1 ? pdus.first() : QString(),
                                          QByteArray(), EncodingFile::EncodingFileOptions(),
                                          EncodingFile::SaveOptions());
            project->addProjectItem(file, true, false);
            if (showDocumentProperties(file, 0)) {
                openNamedDocument(file);
            } else {
                project->removeProjectItem(file, true);
                delete file;
                ++failed;
            }
        }
    }
    failedEncodingFiles_ += failed;
    if (editors_.size() == encodingsToOpen_.size())
        return;
    // Every named file cancelled and no editor open: the program ends without showing the window.
    if (editors_.isEmpty() && ready && failed == encodingsToOpen_.size()) {
        if (QuilletApplication* application = QuilletApplication::instance())
            application->requestExit();
        return;
    }
    showSpecialView(specialViewOf(diagnosticStack_), true);
}

// ---------------------------------------------------------------------------------------------
// Generated files

void MainWindow::ensureGeneratedFilesProgress() {
    if (generatedFilesProgress_ != nullptr)
        return;
    generatedFilesProgress_ = new QProgressDialog(this);
    generatedFilesProgress_->setCancelButton(nullptr);
    generatedFilesProgress_->setRange(0, 100);
    generatedFilesProgress_->setAutoClose(false);
    generatedFilesProgress_->setAutoReset(false);
    generatedFilesProgress_->reset();
}

void MainWindow::on_GeneratedFilesUpdateStarted(Asn1Project* project, QString action) {
    ensureGeneratedFilesProgress();
    generatedFilesProgress_->setWindowTitle(
        QStringLiteral("%1: %2").arg(project != nullptr ? project->projectName() : QString(), action));
    generatedFilesProgress_->setLabelText(tr("Updating the generated files list..."));
    generatedFilesProgressHighest_ = 0;
    generatedFilesProgress_->setValue(0);
}

void MainWindow::on_GeneratedFilesUpdateProgress(int percent) {
    ensureGeneratedFilesProgress();
    if (percent > generatedFilesProgressHighest_) {
        generatedFilesProgressHighest_ = percent;
        generatedFilesProgress_->setValue(percent);
    }
}

void MainWindow::on_GeneratedFilesUpdateDone() {
    ensureGeneratedFilesProgress();
    generatedFilesProgress_->reset();
    updateActionsAvailability();
}

void MainWindow::on_GeneratedFileAdded(Document* document) {
    Q_UNUSED(document);
    QCoreApplication::processEvents();
}

void MainWindow::on_GeneratedFileToBeRemoved(Document* document) {
    if (document == nullptr)
        return;
    if (ProjectTreeItem* item = projectTreeModel_->findProjectItem(document->project()))
        removeDocumentItem(document, item->generatedFolder());
    QCoreApplication::processEvents();
}

void MainWindow::on_GeneratedFilesChanged(Asn1Project* project) {
    QItemSelectionModel* selection = projectPane_->selectionModel();
    if (selection == nullptr)
        return;
    const QModelIndexList selected = selection->selectedIndexes();
    const QModelIndex currentIndex = selection->currentIndex();
    ProjectTreeItem* projectItem = projectTreeModel_->findProjectItem(project);
    if (project == nullptr || projectItem == nullptr)
        return;
    TreeItem* current = nullptr;
    QRect currentRect;
    if (currentIndex.isValid()) {
        current = projectTreeModel_->itemFromIndex(currentIndex);
        currentRect = projectPane_->visualRect(currentIndex);
    }
    // The selected items, each with its distance to the current one.
    QSet<TreeItem*> kept;
    QHash<TreeItem*, int> distances;
    for (const QModelIndex& index : selected) {
        TreeItem* item = projectTreeModel_->itemFromIndex(index);
        if (item == nullptr)
            continue;
        kept.insert(item);
        selection->select(index, QItemSelectionModel::Deselect);
        const QRect rect = projectPane_->visualRect(index);
        if (current != nullptr && currentRect.isValid() && rect.isValid())
            distances.insert(item, rect.intersects(currentRect) ? 0 : qAbs(rect.top() - currentRect.top()));
    }
    TreeItem* survivor = current;
    projectTreeModel_->commitGeneratedFiles(project, &kept, &survivor);
    for (TreeItem* item : kept)
        selection->select(projectTreeModel_->indexOf(item), QItemSelectionModel::Select);
    QModelIndex next = currentIndex;
    if (current != nullptr && survivor == nullptr) {
        // The current item went: the nearest selected one that is left, else the folder.
        TreeItem* nearest = nullptr;
        int best = 0;
        for (TreeItem* item : kept) {
            if (!distances.contains(item))
                continue;
            if (nearest == nullptr || distances.value(item) < best) {
                nearest = item;
                best = distances.value(item);
            }
        }
        next = projectTreeModel_->indexOf(nearest != nullptr ? nearest : projectItem->generatedFolder());
    }
    if (next.isValid())
        selection->setCurrentIndex(next, QItemSelectionModel::NoUpdate);
}

void MainWindow::on_GeneratedFilesStatusChanged(Asn1Project* project) { projectTreeModel_->updateGeneratedFolder(project); }
