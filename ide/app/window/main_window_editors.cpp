// The editor tabs of the main window: opening a document in a view of the wanted kind, finding,
// switching and closing views, following the focus between views, the reload question for files
// changed by another program, and the position services (show a position of an ASN.1 file, tell
// whether a project's ASN.1 files hold unsaved edits).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimerEvent>

#include "ide/app/exception.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/progress_dialogs.h"
#include "ide/app/prompt_service.h"
#include "ide/app/window/file_system_watcher.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/document_view.h"
#include "ide/editors/find_dialog.h"
#include "ide/editors/hex_editor.h"
#include "ide/editors/text_editor.h"
#include "ide/editors/view_factory.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/valueeditor/value_editor.h"

namespace {
// A path as the editors compare it: absolute and cleaned, with the letter case kept.
QString comparablePath(const QFileInfo& info) {
    if (info.filePath().isEmpty())
        return QString();
    return QDir::cleanPath(info.absoluteFilePath());
}

bool isTemporary(const Document* doc) { return doc != nullptr && doc->hasRelativePath(); }
}  // namespace

void MainWindow::initEditors() {
    Asn1Project::setModifiedEditorQuery([](const Asn1Project* project) {
        MainWindow* window = MainWindow::instance();
        return window != nullptr && window->hasModifiedAsn1Editor(const_cast<Asn1Project*>(project));
    });
}

void MainWindow::releaseEditors() {
    const QList<DocumentView*> views = editors_.values();
    editors_.clear();
    pendingReloads_.clear();
    focusedView_ = nullptr;
    for (DocumentView* view : views) {
        disconnect(view, nullptr, this, nullptr);
        if (auto* text = qobject_cast<TextEditor*>(view))
            disconnect(text->textEdit(), nullptr, this, nullptr);
        centralTabWidget()->removeTab(view);
        delete view;
    }
}

// ---------------------------------------------------------------------------------------------
// Opening

DocumentView* MainWindow::openDocument(Document* doc, int kind, int tabGroup) {
    if (doc == nullptr)
        return nullptr;
    if (kind == DocumentView::DefaultKind)
        kind = viewFactory_->defaultKind(doc);
    if (Asn1Project* project = doc->project())
        project->makeNameUnique(doc);

    DocumentView* existing = findEditor(doc->filePath().filePath());
    int insertAt = -1;
    if (existing != nullptr) {
        if (existing->kind() == kind || isTemporary(doc)) {
            Document* shown = existing->document();
            if (shown == doc || (shown != nullptr && shown->project() == doc->project())) {
                centralTabWidget()->setCurrentWidget(existing);
                return existing;
            }
            if (kind != DocumentView::ValueKind) {
                editors_.remove(shown);
                existing->setDocument(doc);
                editors_.insert(doc, existing);
                centralTabWidget()->updateTab(existing);
                centralTabWidget()->setCurrentWidget(existing);
                return existing;
            }
        }
        insertAt = centralTabWidget()->indexOf(existing);
        if (existing->isModified() &&
            showSaveChangesMessageBox({existing->document()}, {}, false, false) == QMessageBox::Cancel)
            return existing;
    }

    OperationNotifier busy(tr("Loading document: %1").arg(doc->fileName()), true);
    DocumentView* view = createEditor(doc, kind);
    if (view == nullptr)
        return nullptr;
    connect(view, &DocumentView::cursorPositionChanged, this, &MainWindow::updateEditorInfoPanel);
    if (existing != nullptr) {
        closeEditor(existing);
        fileWatcher_->watch(doc->filePath().filePath());
    }
    editors_.insert(doc, view);
    centralTabWidget()->insertTab(insertAt, view, doc->fileName(), tabGroup);
    centralTabWidget()->updateTab(view);
    view->setFocus(Qt::OtherFocusReason);
    updateEditorInfoPanel();
    return view;
}

void MainWindow::openDocuments(const QList<Document*>& docs, int kind) {
    for (Document* doc : docs)
        openDocument(doc, kind, -1);
}

DocumentView* MainWindow::createEditor(Document* doc, int kind) {
    if (kind == DocumentView::DefaultKind)
        kind = viewFactory_->defaultKind(doc);
    if (kind == DocumentView::ValueKind) {
        Asn1Project* project = doc->project();
        if (project != nullptr && project->compilerSession().result() == nullptr &&
            !compileProject(project, false, false))
            throw Exception(tr("The project is not compiled."));
        if (!ensurePduType(qobject_cast<EncodingFile*>(doc)))
            return nullptr;
    }
    DocumentView* view = viewFactory_->createView(doc, kind);
    if (view == nullptr)
        return nullptr;
    try {
        view->load(doc);
    } catch (...) {
        delete view;
        throw;
    }
    connect(view, &DocumentView::changed, this, &MainWindow::onDocumentChanged);
    // The project follows the unsaved edits of its input files.
    if (qobject_cast<Asn1File*>(doc) != nullptr && doc->project() != nullptr)
        connect(view, &DocumentView::changed, doc->project(), &Asn1Project::on_SomeInputFileChangedInEditor);
    connect(view, &DocumentView::documentSelectionChanged, this, &MainWindow::updateEditActionsAvailability);
    if (auto* text = qobject_cast<TextEditor*>(view)) {
        // Undo and Redo follow the text's own undo stack.
        connect(text->textEdit(), &QPlainTextEdit::undoAvailable, this, &MainWindow::updateActionsAvailability);
        connect(text->textEdit(), &QPlainTextEdit::redoAvailable, this, &MainWindow::updateActionsAvailability);
        connect(text->textEdit(), &QPlainTextEdit::copyAvailable, this, &MainWindow::updateEditActionsAvailability);
    }
    const QString path = doc->filePath().filePath();
    if (!isTemporary(doc) && !fileWatcher_->isWatched(path))
        fileWatcher_->watch(path);
    connect(view, &DocumentView::focused, this, &MainWindow::onFocused);
    connect(view, &DocumentView::focused, this, &MainWindow::onEditorFocusIn);
    return view;
}

DocumentView* MainWindow::findEditor(const QString& path) const {
    const QString wanted = comparablePath(QFileInfo(path));
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it)
        if (comparablePath(it.key()->filePath()) == wanted)
            return it.value();
    return nullptr;
}

DocumentView* MainWindow::currentEditor() const {
    return qobject_cast<DocumentView*>(centralTabWidget()->currentWidget());
}

Document* MainWindow::currentDocument() const {
    DocumentView* view = currentEditor();
    return view != nullptr ? view->document() : nullptr;
}

bool MainWindow::isDocumentView(QWidget* page) const { return qobject_cast<DocumentView*>(page) != nullptr; }

bool MainWindow::documentTabState(QWidget* page, DocumentTabState* state) const {
    auto* view = qobject_cast<DocumentView*>(page);
    if (view == nullptr || view->document() == nullptr || state == nullptr)
        return false;
    Document* doc = view->document();
    state->filePath = doc->filePath().filePath();
    state->fileName = doc->fileName();
    state->readOnly = doc->isReadOnly();
    state->modified = view->isModified();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Closing

void MainWindow::closeEditor(DocumentView* view) {
    if (view == nullptr)
        return;
    Document* doc = view->document();
    if (doc != nullptr)
        fileWatcher_->unwatch(doc->filePath().filePath());
    for (auto it = editors_.begin(); it != editors_.end();) {
        if (it.value() == view)
            it = editors_.erase(it);
        else
            ++it;
    }
    pendingReloads_.remove(doc);
    centralTabWidget()->removeTab(view);
    if (focusedView_ == view)
        focusedView_ = nullptr;
    if (auto* editor = qobject_cast<ValueEditor*>(view))
        editor->setBuddy(nullptr);
    delete view;

    if (isTemporary(doc)) {
        if (TreeItem* item = projectTreeModel_->findDocumentItem(doc)) {
            TreeItem* next = projectTreeModel_->itemToSelectAfterRemoval({item});
            if (currentEditor() == nullptr && next != nullptr)
                selectProjectItem(next, false);
        }
        Asn1Project* project = doc->project();
        if (project != nullptr && project->removeProjectItem(doc, false))
            delete doc;
    }
    updateEditorInfoPanel();
}

void MainWindow::onTabAboutToClose(QWidget* page) {
    QWidget* focus = QApplication::focusWidget();
    const bool hadFocus = page != nullptr && focus != nullptr && (focus == page || page->isAncestorOf(focus));
    bool handled = false;
    if (auto* view = qobject_cast<DocumentView*>(page)) {
        handled = true;
        if (view->isModified())
            showSaveChangesMessageBox({view->document()}, {}, true, false);
        else
            closeEditor(view);
    } else {
        // A special view shown as a tab is hidden, not closed.
        for (SpecialView* special : specialViews()) {
            if (special->widget == page) {
                special->toggleAction->toggle();
                handled = true;
            }
        }
    }
    if (!hadFocus && handled)
        updateActionsAvailability();
}

void MainWindow::onTabsAboutToClose(const QList<QWidget*>& pages) {
    QList<Document*> modified;
    for (QWidget* page : pages) {
        if (auto* view = qobject_cast<DocumentView*>(page)) {
            if (view->isModified())
                modified << view->document();
            else
                closeEditor(view);
            continue;
        }
        for (SpecialView* special : specialViews())
            if (special->widget == page)
                special->toggleAction->toggle();
    }
    if (!modified.isEmpty())
        showSaveChangesMessageBox(modified, {}, true, false);
}

void MainWindow::onTabsCurrentChanged(int index) {
    Q_UNUSED(index);
    updateEditorInfoPanel();
    if (projectPaneFollows_ && projectTreeModel_ != nullptr) {
        if (DocumentView* view = currentEditor()) {
            if (view->document() != nullptr)
                if (TreeItem* item = projectTreeModel_->findDocumentItem(view->document()))
                    selectProjectItem(item, true);
        }
    }
    updateActionsAvailability();
}

void MainWindow::onDocumentChanged(bool modified) {
    Q_UNUSED(modified);
    auto* view = qobject_cast<DocumentView*>(sender());
    if (view != nullptr && editors_.values().contains(view))
        centralTabWidget()->updateTab(view);
    updateActionsAvailability();
}

// ---------------------------------------------------------------------------------------------
// Focus

void MainWindow::onEditorFocusIn(QWidget* widget) {
    if (widget != nullptr)
        onTabsCurrentChanged(-1);
}

void MainWindow::onFocused(QWidget* widget) {
    lastActivePane_ = widget;
    if (widget == nullptr)
        return;
    if (focusedView_ != widget)
        if (auto* previous = qobject_cast<DocumentView*>(focusedView_.data()))
            previous->onFocusOut();
    // The encoding viewer of a value editor stands for its value editor: the edit commands, Find
    // and the reload question go to the value editor.
    QWidget* view = widget;
    if (qobject_cast<HexEditor*>(widget) != nullptr)
        for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
            if (auto* valueEditor = qobject_cast<ValueEditor*>(up)) {
                if (valueEditor->encodingViewer() == widget)
                    view = valueEditor;
                break;
            }
    focusedView_ = view;
    // The dialog made later takes the same from the focused view (see findDialog).
    if (findDialog_ != nullptr) {
        fitFindDialogToFocusedView();
        findDialog_->setWindowTitle(tr("Find and Replace in ") + widget->windowTitle());
    }
    offerValueEditorReload(view);
}

void MainWindow::onFocusChanged(QWidget* old, QWidget* now) {
    Q_UNUSED(old);
    if (now != nullptr && (workProgressDialog_ == nullptr || now->window() != workProgressDialog_))
        updateActionsAvailability();
}

void MainWindow::endEdit() { endValueEditorEdit(); }

void MainWindow::refreshTabGroupFocus() {
    MainWindow* window = instance();
    if (window == nullptr || window->centralTabWidget()->groupCount() < 2)
        return;
    QWidget* current = window->centralTabWidget()->currentWidget();
    if (current == nullptr)
        return;
    QWidget* remembered = QApplication::focusWidget();
    current->setFocus(Qt::OtherFocusReason);
    current->repaint();
    if (remembered != nullptr && remembered != current)
        remembered->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Outside changes

void MainWindow::onFileWatcherEvent(const QString& path) {
    for (auto it = editors_.cbegin(); it != editors_.cend(); ++it)
        if (it.key()->filePath().filePath() == path)
            pendingReloads_.insert(it.key(), true);
    if (reloadTimerId_ == -1 && !pendingReloads_.isEmpty())
        reloadTimerId_ = startTimer(1000, Qt::CoarseTimer);
}

bool MainWindow::handleReloadTimer(int timerId) {
    if (timerId != reloadTimerId_ || reloadTimerId_ == -1)
        return false;
    if (QApplication::activeWindow() != this)
        return true;  // asked once the window is active again
    killTimer(reloadTimerId_);
    reloadTimerId_ = -1;
    while (!pendingReloads_.isEmpty()) {
        const int answer = showReloadMessageBox(pendingReloads_.firstKey());
        if (answer != QMessageBox::Yes && answer != QMessageBox::No)
            break;
    }
    return true;
}

bool MainWindow::reloadOrClose(Document* doc, DocumentView* view) {
    try {
        reloadEditor(view);
        return true;
    } catch (const Exception& failure) {
        const QString text =
            tr("Failed to reload the file '%1'.\n%2").arg(doc->filePath().filePath(), failure.message());
        postError(text);
        closeEditor(view);
        editors_.remove(doc);
        return false;
    }
}

int MainWindow::showReloadMessageBox(Document* doc) {
    DocumentView* view = editors_.value(doc, nullptr);
    if (view == nullptr) {
        pendingReloads_.remove(doc);
        return QMessageBox::No;
    }
    if (uiProgressDialog_ == nullptr)
        uiProgressDialog_ = new UiProgressDialog(this);
    uiProgressDialog_->reset();
    const QMessageBox::StandardButton answer = PromptService::question(
        this, displayName(),
        doc->fileName() + QStringLiteral("\n\n") +
            tr("This file has been modified outside of the source editor. Do you want to reload it?"),
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll, QMessageBox::Yes);
    switch (answer) {
    case QMessageBox::Yes:
        reloadOrClose(doc, view);
        pendingReloads_.remove(doc);
        break;
    case QMessageBox::YesToAll: {
        const QList<Document*> pending = pendingReloads_.keys();
        for (Document* each : pending)
            if (DocumentView* eachView = editors_.value(each, nullptr))
                reloadOrClose(each, eachView);
        pendingReloads_.clear();
        break;
    }
    case QMessageBox::NoToAll:
        pendingReloads_.clear();
        break;
    default:
        pendingReloads_.remove(doc);
        break;
    }
    return answer;
}

void MainWindow::reloadEditor(DocumentView* view) {
    if (view == nullptr)
        return;
    view->reload();
    centralTabWidget()->updateTab(view);
}

// ---------------------------------------------------------------------------------------------
// Position and state services

void MainWindow::goToPositionInAsn1File(Asn1File* file, int pos, int length) {
    if (file == nullptr || pos < 0)
        return;
    DocumentView* view = nullptr;
    try {
        view = openDocument(file, DocumentView::DefaultKind, -1);
    } catch (const Exception& failure) {
        postError(failure.message());
        return;
    }
    if (auto* editor = qobject_cast<TextEditor*>(view)) {
        editor->setFocus(Qt::OtherFocusReason);
        editor->selectRange(pos, length);
    }
}

bool MainWindow::hasModifiedAsn1Editor(Asn1Project* project) const {
    if (project == nullptr)
        return false;
    for (Document* doc : project->asn1Files()) {
        DocumentView* view = editors_.value(doc, nullptr);
        if (view != nullptr && view->isModified())
            return true;
    }
    return false;
}

int MainWindow::pendingReloadCount() const { return pendingReloads_.size(); }
