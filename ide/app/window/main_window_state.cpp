// The main window's state updates: the state flags read from the focus, the project-pane
// selection, the current page and the active project; the table of rules that enables, shows
// and renames the actions by them; the window title; and the notice that offers to recompile a
// project when its tool chain's default compiler version changed.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStackedWidget>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ide/app/prompt_service.h"
#include "ide/app/window/main_window.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/references_view.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/trace_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

enum StateFlag : quint32 {
    OneItem = 1u << 0,
    SeveralItems = 1u << 1,
    ProjectSelected = 1u << 2,
    Asn1FolderSelected = 1u << 3,
    Asn1FileCurrent = 1u << 4,
    EncodingFolderSelected = 1u << 5,
    EncodingFileCurrent = 1u << 6,
    TextEditorCurrent = 1u << 9,
    ValueEditorCurrent = 1u << 10,
    HexEditorCurrent = 1u << 11,
    ProjectActive = 1u << 12,
    TracePaneFocused = 1u << 13,
    DiagnosticPaneFocused = 1u << 14,
    PduTreeFocused = 1u << 15,
    Unsaved = 1u << 16,
    ProjectHasAsn1Files = 1u << 17,
    GeneratedFolderSelected = 1u << 18,
    GeneratedFileCurrent = 1u << 19,
    UserFolderSelected = 1u << 20,
    UserFileCurrent = 1u << 21,
    ToolChainProject = 1u << 22,
    NewEncodingInValueEditor = 1u << 23,
    NewEncodingInTextEditor = 1u << 24,
    NewEncodingInHexEditor = 1u << 25,
    ProjectHasEncodings = 1u << 26,
    ProjectHasUserFiles = 1u << 27,
    ProjectHasGeneratedFiles = 1u << 28,
    ReferencesFocused = 1u << 29,
};

constexpr quint32 kFileCurrent = ProjectSelected | Asn1FileCurrent | EncodingFileCurrent | TextEditorCurrent |
                                 ValueEditorCurrent | HexEditorCurrent | GeneratedFileCurrent | UserFileCurrent;
constexpr quint32 kNewEncoding = NewEncodingInValueEditor | NewEncodingInTextEditor | NewEncodingInHexEditor;
constexpr quint32 kAnyFile = Asn1FileCurrent | EncodingFileCurrent | GeneratedFileCurrent | UserFileCurrent;

// One enabling rule: enabled exactly when every flag of all, one flag of any (when any is not
// 0) and no flag of none is set.
struct ActionRule {
    int id;
    quint32 all;
    quint32 any;
    quint32 none;
};

// In the order they are applied.
const ActionRule kActionRules[] = {
    {Save, Unsaved, kFileCurrent, 0},
    {SaveAs, OneItem, kFileCurrent | TracePaneFocused | DiagnosticPaneFocused | PduTreeFocused, 0},
    {CloseProject, ProjectActive, 0, 0},
    {CopyToUserFiles, GeneratedFileCurrent, 0, 0},
    {ExportProject, ProjectActive, 0, 0},
    {NewAsn1File, ProjectActive, 0, 0},
    {NewEncoding, ProjectActive | ProjectHasAsn1Files, 0, 0},
    {Copy, 0, TextEditorCurrent | HexEditorCurrent | TracePaneFocused | DiagnosticPaneFocused | ReferencesFocused, 0},
    {Paste, 0, TextEditorCurrent | HexEditorCurrent, 0},
    {Cut, 0, TextEditorCurrent | HexEditorCurrent, 0},
    {SelectAll, 0, TextEditorCurrent | HexEditorCurrent | TracePaneFocused | DiagnosticPaneFocused, 0},
    {FindReplace, ProjectActive, 0, 0},
    {GoToLine, 0, TextEditorCurrent | HexEditorCurrent, 0},
    {EditFile, 0, kAnyFile, NewEncodingInTextEditor | NewEncodingInHexEditor},
    {ViewFile, 0, kAnyFile, 0},
    {EditFileAsHex, EncodingFileCurrent, 0, NewEncodingInValueEditor | NewEncodingInTextEditor},
    {EditFileInValueEditor, 0, EncodingFileCurrent, NewEncodingInTextEditor | NewEncodingInHexEditor},
    {EditFileAsText, 0, EncodingFileCurrent | NewEncodingInTextEditor, NewEncodingInValueEditor | NewEncodingInHexEditor},
    {DocumentProperties, OneItem, kAnyFile, 0},
    {NewFile, ProjectActive, 0, 0},
    {NewEncodingFile, ProjectActive | ProjectHasAsn1Files, 0, 0},
    {ImportAsn1, ProjectActive, 0, 0},
    {ImportFromDoc, ProjectActive, 0, 0},
    {AddFile, ProjectActive, 0, 0},
    {ClearFiles, 0, Asn1FolderSelected | EncodingFolderSelected | GeneratedFolderSelected | UserFolderSelected, 0},
    {Compile, ProjectActive, 0, 0},
    {CompileWithGenSampleCode, ProjectActive | ToolChainProject, 0, 0},
    {ExportProjectSampleCode, ProjectActive | ToolChainProject, 0, 0},
    {GenerateItemSampleCode, ProjectActive | ToolChainProject | ProjectHasAsn1Files, 0, kNewEncoding},
    {ExportItemSampleCode, ProjectActive | ToolChainProject | ProjectHasAsn1Files, 0, kNewEncoding},
    {CompileWithoutGenFiles, ProjectActive | ToolChainProject, 0, 0},
    {PrintEncodingToTrace, EncodingFileCurrent, 0, kNewEncoding},
    {DecodeToTrace, EncodingFileCurrent, 0, kNewEncoding},
    {TestAllValueReferences, ProjectActive | ProjectHasAsn1Files, 0, 0},
    {ProjectSettings, ProjectActive, 0, 0},
    {TrackAsn1Definition, ValueEditorCurrent, 0, 0},
};

bool isSampleCodeAction(int id) {
    return id == CompileWithGenSampleCode || id == ExportProjectSampleCode || id == GenerateItemSampleCode ||
           id == ExportItemSampleCode;
}

bool sampleCodeSupported(const Asn1Project* project) {
    return project != nullptr && project->productType() != ProductNone &&
           productSupportsSampleCode(project->productType());
}

// The flag of a document's class.
quint32 documentFlag(const Document* document) {
    if (qobject_cast<const Asn1File*>(document) != nullptr)
        return Asn1FileCurrent;
    if (qobject_cast<const EncodingFile*>(document) != nullptr)
        return EncodingFileCurrent;
    if (qobject_cast<const GeneratedFile*>(document) != nullptr)
        return GeneratedFileCurrent;
    if (qobject_cast<const UserFile*>(document) != nullptr)
        return UserFileCurrent;
    return 0;
}

}  // namespace

int MainWindow::activeProjectType() {
    Asn1Project* project = activeProject();
    return project != nullptr ? static_cast<int>(project->productType()) : -1;
}

void MainWindow::updateActionsAvailability() {
    if (projectPane_ == nullptr || diagnosticStack_ == nullptr || traceStack_ == nullptr)
        return;  // the constructor has not made the panes yet
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && !focus->isWindow() && qobject_cast<QMenuBar*>(focus) == nullptr &&
        qobject_cast<QMenu*>(focus) == nullptr && !(focus->windowFlags() & Qt::Popup))
        lastFocus_ = focus;
    QWidget* last = lastFocus_.data();

    quint32 state = 0;
    QString title;
    QString name;
    Document* viewDocument = nullptr;
    DocumentView* view = nullptr;
    bool firstChild = false;
    bool lastChild = false;
    if (isDescendantOf(last, projectPane_) && !openProjects_.isEmpty()) {
        const QModelIndexList selected =
            projectPane_->selectionModel() != nullptr ? projectPane_->selectionModel()->selectedRows() : QModelIndexList();
        if (selected.size() == 1)
            state |= OneItem;
        else if (selected.size() > 1)
            state |= SeveralItems;
        for (const QModelIndex& index : selected) {
            TreeItem* item = projectTreeModel_->itemFromIndex(index);
            if (item == nullptr)
                continue;
            if (auto* projectItem = dynamic_cast<ProjectTreeItem*>(item)) {
                Asn1Project* project = projectItem->project();
                state |= ProjectSelected;
                if (project->isModified() || (!project->openedDocuments().isEmpty() && encodingsToOpen_.isEmpty()) ||
                    !QFileInfo::exists(project->projectFilePath()))
                    state |= Unsaved;
                if (selected.size() == 1)
                    name = title = project->projectName();
            } else if (auto* folder = dynamic_cast<FolderTreeItem*>(item)) {
                static const quint32 kFolderFlags[] = {Asn1FolderSelected, EncodingFolderSelected,
                                                       GeneratedFolderSelected, UserFolderSelected};
                if (folder->kind() >= Asn1 && folder->kind() <= User)
                    state |= kFolderFlags[folder->kind()];
            } else if (isFileTreeItem(item)) {
                Document* document = documentOfItem(item);
                DocumentView* open = editors_.value(document, nullptr);
                const int viewKind = open != nullptr ? open->kind() : 0;
                if (selected.size() == 1) {
                    name = title = item->text(0);
                    viewDocument = open != nullptr ? document : nullptr;
                    view = open;
                }
                const quint32 flag = documentFlag(document);
                state |= flag;
                if (flag == Asn1FileCurrent && item->parent() != nullptr) {
                    const auto siblings = item->parent()->children();
                    firstChild = !siblings.isEmpty() && siblings.first() == item;
                    lastChild = !siblings.isEmpty() && siblings.last() == item;
                }
                if (flag == EncodingFileCurrent && document != nullptr && QFileInfo(document->path()).isRelative()) {
                    if (viewKind == 2)
                        state |= NewEncodingInValueEditor;
                    else if (viewKind == 1)
                        state |= NewEncodingInTextEditor;
                    else if (viewKind == 3)
                        state |= NewEncodingInHexEditor;
                }
            }
        }
    } else if (last != nullptr && traceStack_->currentWidget() != nullptr &&
               isDescendantOf(last, traceStack_->currentWidget())) {
        state |= OneItem | TracePaneFocused;
        title = traceStack_->currentWidget()->windowTitle();
    } else if (last != nullptr && diagnosticStack_->currentWidget() != nullptr &&
               isDescendantOf(last, diagnosticStack_->currentWidget())) {
        state |= OneItem | DiagnosticPaneFocused;
        title = diagnosticStack_->currentWidget()->windowTitle();
    } else if (referencesPane_ != nullptr && isDescendantOf(last, referencesPane_)) {
        state |= OneItem | ReferencesFocused;
        title = referencesPane_->windowTitle();
    } else if (pduPane_ != nullptr && isDescendantOf(last, pduPane_) && pduPane_->project() != nullptr) {
        state |= OneItem | PduTreeFocused;
        pduPane_->selectedItemName(name);
        title = name;
    } else if (auto* current = qobject_cast<DocumentView*>(centralTabWidget()->currentWidget())) {
        view = current;
        viewDocument = current->document();
        state |= OneItem;
        if (qobject_cast<TextEditor*>(current) != nullptr)
            state |= TextEditorCurrent;
        else if (current->kind() == DocumentView::ValueKind)
            state |= ValueEditorCurrent;
        else if (current->kind() == DocumentView::HexKind)
            state |= HexEditorCurrent;
        state |= documentFlag(viewDocument);
        name = title = centralTabWidget()->currentTabText().remove(QLatin1Char('*'));
    } else if (centralTabWidget()->currentWidget() != nullptr && centralTabWidget()->currentWidget() != welcomePage_) {
        title = centralTabWidget()->currentTabText();
    }

    Asn1Project* active = activeProject();
    if (active != nullptr) {
        state |= ProjectActive;
        if (!active->asn1Files().isEmpty())
            state |= ProjectHasAsn1Files;
        if (!active->encodingFiles().isEmpty() || !active->openedDocuments().isEmpty())
            state |= ProjectHasEncodings;
        if (!active->userFiles().isEmpty())
            state |= ProjectHasUserFiles;
        if (active->productType() >= ProductC && active->productType() <= ProductCsharp) {
            state |= ToolChainProject;
            if (!active->generatedFiles().isEmpty())
                state |= ProjectHasGeneratedFiles;
        }
    }
    if (view != nullptr && ((viewDocument != nullptr && QFileInfo(viewDocument->path()).isRelative()) ||
                             view->isModified()))
        state |= Unsaved;
    actionState_ = state;

    const bool sampleCode = sampleCodeSupported(active);
    for (const ActionRule& rule : kActionRules) {
        QAction* target = action(rule.id);
        if (target == nullptr)
            continue;
        bool enabled = (state & rule.all) == rule.all && (rule.any == 0 || (state & rule.any) != 0) &&
                       (state & rule.none) == 0;
        if (isSampleCodeAction(rule.id))
            enabled = enabled && sampleCode;
        if (!target->isVisible())
            target->setVisible(enabled);
        target->setEnabled(enabled);
    }
    action(Close)->setEnabled(centralTabWidget()->currentWidget() != nullptr);
    action(Save)->setText(tr("Save %1").arg(name).simplified());
    action(SaveAs)->setEnabled(action(SaveAs)->isEnabled() && !title.isEmpty() && !(state & GeneratedFileCurrent));
    action(SaveAs)->setText(tr("Save %1 As...").arg(title).simplified());
    action(CloseAllProjects)->setEnabled(!openProjects_.isEmpty());
    if (state & (TextEditorCurrent | ValueEditorCurrent | HexEditorCurrent | TracePaneFocused |
                 DiagnosticPaneFocused | ReferencesFocused))
        updateEditActionsAvailability();
    action(Undo)->setEnabled(view != nullptr && view->canUndo());
    action(Redo)->setEnabled(view != nullptr && view->canRedo());
    action(GoToLine)->setText((state & HexEditorCurrent) ? tr("Go to Offset...") : tr("Go to Line..."));
    for (int id : {CompileWithoutGenFiles, CompileWithGenSampleCode, ExportProjectSampleCode, GenerateItemSampleCode,
                   ExportItemSampleCode})
        action(id)->setVisible(action(id)->isEnabled());
    const bool asn1File = (state & OneItem) && (state & Asn1FileCurrent);
    action(MoveFileDown)->setEnabled(asn1File && !lastChild);
    action(MoveFileUp)->setEnabled(asn1File && !firstChild);
    action(RemoveFile)->setEnabled(true);
    action(NewProject)->setEnabled(true);
    if (active != nullptr) {
        action(ClearFiles)->setEnabled(((state & Asn1FolderSelected) && (state & ProjectHasAsn1Files)) ||
                                       ((state & EncodingFolderSelected) && (state & ProjectHasEncodings)) ||
                                       ((state & UserFolderSelected) && (state & ProjectHasUserFiles)) ||
                                       ((state & GeneratedFolderSelected) && (state & ProjectHasGeneratedFiles)));
    }
    updateTrackAsn1DefinitionAction();
    updateEditorInfoPanel();
}

void MainWindow::updateEditActionsAvailability() {
    if (diagnosticStack_ == nullptr || traceStack_ == nullptr)
        return;
    QWidget* last = lastFocus_.data();
    QWidget* trace = traceStack_->currentWidget();
    QWidget* diagnostic = diagnosticStack_->currentWidget();
    const bool onTrace = last != nullptr && trace != nullptr && isDescendantOf(last, trace);
    const bool onDiagnostic = last != nullptr && diagnostic != nullptr && isDescendantOf(last, diagnostic);
    const bool onReferences = referencesPane_ != nullptr && isDescendantOf(last, referencesPane_);
    if (onTrace || onDiagnostic || onReferences) {
        action(Paste)->setEnabled(false);
        action(Cut)->setEnabled(false);
        action(SelectAll)->setEnabled(true);
        bool selected = false;
        if (onTrace) {
            if (auto* view = qobject_cast<QPlainTextEdit*>(trace))
                selected = view->textCursor().hasSelection();
        } else if (onDiagnostic) {
            if (auto* view = qobject_cast<QTextEdit*>(diagnostic))
                selected = view->textCursor().hasSelection();
        } else if (referencesPane_->selectionModel() != nullptr && referencesPane_->selectionModel()->hasSelection()) {
            selected = true;
            action(SelectAll)->setEnabled(false);
        }
        action(Copy)->setEnabled(selected);
        return;
    }
    if (auto* view = qobject_cast<DocumentView*>(centralTabWidget()->currentWidget())) {
        action(Paste)->setEnabled(view->canPaste());
        action(Copy)->setEnabled(view->canCopy());
        action(Cut)->setEnabled(view->canEdit());
        action(SelectAll)->setEnabled(view->canSelectAll());
    }
}

void MainWindow::updateMainWindowTitle() {
    Asn1Project* active = activeProject();
    if (projectTreeModel_ != nullptr) {
        for (Asn1Project* project : openProjects_) {
            ProjectTreeItem* item = projectTreeModel_->findProjectItem(project);
            if (item == nullptr)
                continue;
            QFont font = item->font();
            font.setBold(project == active);
            projectTreeModel_->setData(projectTreeModel_->indexOf(item), font, Qt::FontRole);
        }
    }
    setWindowTitle(active != nullptr ? tr("%1 - %2").arg(active->projectName(), displayName()) : displayName());
}

void MainWindow::updateEditorInfoPanel() {
    if (editorInfoPanel_ == nullptr)  // tabs change while the constructor builds the panes
        return;
    TabGroup* group = centralTabWidget()->currentGroup();
    editorInfoPanel_->update(group != nullptr ? qobject_cast<DocumentView*>(group->currentWidget()) : nullptr);
}

void MainWindow::onToolChainsUpdated(int mask) {
    auto qualifies = [mask](const Asn1Project* project) {
        return project->productType() != ProductNone && (mask == 0 || (mask & (1 << project->productType())) != 0);
    };
    Asn1Project* active = activeProject();
    if (active != nullptr && qualifies(active))
        checkCompilerVersionChange(active);
    for (Asn1Project* project : openProjects_) {
        if (!qualifies(project))
            continue;
        if (ProjectTreeItem* item = projectTreeModel_->findProjectItem(project)) {
            const QModelIndex index = projectTreeModel_->indexOf(item);
            Q_EMIT projectTreeModel_->dataChanged(index, index);
        }
    }
    // The sample tabs follow the default installation of each tool chain.
    if (welcomePage_ != nullptr)
        welcomePage_->updateSamples();
    updateActionsAvailability();
}

void MainWindow::checkCompilerVersionChange(Asn1Project* project) {
    if (project == nullptr || compilerVersionNoticeOff_)
        return;
    const ProductType type = project->productType();
    const CompilerVersion lastUsed = project->compilerVersionLastUsed();
    const CompilerVersion lastComp = project->compilerVersionLastComp();
    const QString current = defaultProductVersion(type);
    const CompilerVersion now{false, current};
    if (!isValidVersion(lastUsed.text) || !isValidVersion(lastComp.text) || !isValidVersion(current) ||
        lastUsed == now || lastComp == now)
        return;
    const QString title = QString::fromLatin1(productTitle(type));
    const bool hasGenerated = !project->generatedFiles().isEmpty();
    const bool longForm = (type == ProductC || type == ProductCpp) && isNewerVersion(current, lastUsed.text) &&
                          hasGenerated && !project->hasCompatSetting() && isCompatVersion(lastUsed.text, type);
    const QString name = project->projectName().toHtmlEscaped();
    QString text;
    if (longForm)
        text = tr("By default, the project '%1' will now use the new <b><i>%3</i></b> version of the %2 compiler. This "
                  "may cause changes in generated files. Add the compiler option <b><i>-compat v%4</i></b> to the "
                  "project settings so the new compiler will generate the same files as those produced by the "
                  "previous compiler version.<br/><br/>Would you like to re-compile the project?")
                   .arg(name, title.toHtmlEscaped(), current.toHtmlEscaped(), lastUsed.text.toHtmlEscaped());
    else
        text = tr("By default, the project '%1' will now use the new <b><i>%3</i></b> version of the %2 compiler. This "
                  "may cause changes in generated files.<br/><br/>Would you like to re-compile the project?")
                   .arg(name, title.toHtmlEscaped(), current.toHtmlEscaped());
    if (compilerVersionBox_ == nullptr) {
        compilerVersionBox_ = new QMessageBox(this);
        compilerVersionBox_->setWindowTitle(displayName());
        compilerVersionBox_->setIcon(QMessageBox::Question);
        compilerVersionAnswer_ = QMessageBox::Yes;
        compilerVersionCheckBox_ = new QCheckBox(QString(), compilerVersionBox_);
        compilerVersionCheckBox_->setChecked(true);
        compilerVersionBox_->setCheckBox(compilerVersionCheckBox_);
    }
    compilerVersionBox_->setTextFormat(Qt::RichText);
    compilerVersionBox_->setText(text);
    compilerVersionCheckBox_->setText(tr("Add -compat v%1 to the project settings").arg(lastUsed.text));
    compilerVersionCheckBox_->setVisible(longForm);
    const QMessageBox::StandardButtons buttons =
        longForm ? QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel : QMessageBox::Yes | QMessageBox::No;
    if (compilerVersionBox_->standardButtons() != buttons) {
        compilerVersionBox_->setStandardButtons(buttons);
        int answer = compilerVersionAnswer_;
        if (answer == QMessageBox::Cancel && !longForm)
            answer = QMessageBox::No;
        compilerVersionBox_->setDefaultButton(static_cast<QMessageBox::StandardButton>(answer));
    }
    if (hasGenerated) {
        QMessageBox::StandardButton answer;
        if (PromptService::isScripted()) {
            answer = PromptService::message(PromptRecord::Question, this, displayName(), text, buttons,
                                            compilerVersionBox_->standardButton(compilerVersionBox_->defaultButton()));
        } else {
            compilerVersionBox_->exec();
            answer = compilerVersionBox_->standardButton(compilerVersionBox_->clickedButton());
        }
        // The check box asks for the compatibility option with the version used so far.
        if (longForm && compilerVersionCheckBox_->isChecked() && answer != QMessageBox::Cancel)
            project->addCompatOption(lastUsed.text);
        if (answer == QMessageBox::Yes)
            compileProject(project, true, false);
        if (!(compilerVersionAnswer_ == QMessageBox::Cancel && !longForm && answer == QMessageBox::No)) {
            compilerVersionAnswer_ = answer;
            compilerVersionBox_->setDefaultButton(answer);
        }
    }
    project->setCompilerLastUsedVersion(current);
}

void MainWindow::showWarning(const char* text) {
    PromptService::warning(this, windowTitle(), QString::fromLocal8Bit(text));
}

void MainWindow::showDetailedWarning(const QString& text, const QString& details) {
    PromptService::message(PromptRecord::Warning, this, windowTitle(), text, QMessageBox::Ok, QMessageBox::Ok, details);
}
