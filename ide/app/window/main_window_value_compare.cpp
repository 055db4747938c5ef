// The main window's side of the value editors' comparison and definition tracking: the
// "Compare to" menu and its command, the Track ASN.1 Definition switch, and the host through
// which the editors reach the tab groups and open documents.
#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "ide/app/prompt_service.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/bridge/type_node.h"
#include "ide/editors/document_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_host.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/project_pane.h"

namespace {

class MainWindowValueEditorHost : public QObject, public ValueEditorHost {
public:
    explicit MainWindowValueEditorHost(MainWindow* window) : QObject(window), window_(window) {}
    ~MainWindowValueEditorHost() override {
        if (ValueEditorHost::instance() == this)
            ValueEditorHost::install(nullptr);
    }

    int tabGroupOf(QWidget* view) override { return window_->centralTabWidget()->indexOfGroupContaining(view); }
    void insertEditor(int index, QWidget* view, const QString& tabText, int group) override {
        window_->centralTabWidget()->insertEditor(index, view, tabText, group);
    }
    void activateEditor(QWidget* view) override { window_->centralTabWidget()->activateEditor(view); }
    QWidget* currentEditor() override { return window_->centralTabWidget()->currentEditor(); }
    DocumentView* openDocument(Document* document, int flags, int tabGroup) override {
        // Both callers want the document's own view (its default kind) wherever it opens.
        Q_UNUSED(flags);
        return window_->openDocument(document, DocumentView::DefaultKind, tabGroup);
    }
    DocumentView* findEditor(const QString& path) override { return window_->findEditor(path); }

private:
    MainWindow* window_;
};

QString pathOfDocument(const Document* document) {
    return document != nullptr ? document->filePath().filePath() : QString();
}

bool samePduType(ValueEditor* first, ValueEditor* second) {
    TypeNode* a = first->pduType();
    TypeNode* b = second->pduType();
    if (a == nullptr || b == nullptr)
        return a == b;
    return a == b || (a->session() == b->session() && a->handle() == b->handle());
}

}  // namespace

void MainWindow::installValueEditorHost() {
    ValueEditorHost::install(new MainWindowValueEditorHost(this));
    // The entries are rebuilt for every use (here and by the project pane): the menu hands
    // each chosen one on.
    connect(compareToMenu_, &QMenu::triggered, this, &MainWindow::compareWithAction);
}

QString MainWindow::comparedEncodingPath() const {
    const QList<Document*> selected = projectPane_ != nullptr ? projectPane_->selectedDocuments() : QList<Document*>();
    if (selected.isEmpty())
        return QString();
    auto* editor = qobject_cast<ValueEditor*>(findEditor(pathOfDocument(selected.first())));
    ValueEditor* other = editor != nullptr ? editor->buddy() : nullptr;
    return other != nullptr ? pathOfDocument(other->document()) : QString();
}

QMenu* MainWindow::compareToMenu(QWidget* page) {
    QMenu* menu = compareToMenu_;
    const QList<Document*> selected = projectPane_ != nullptr ? projectPane_->selectedDocuments() : QList<Document*>();
    auto* file = selected.isEmpty() ? nullptr : qobject_cast<EncodingFile*>(selected.first());
    auto* view = qobject_cast<DocumentView*>(page);
    if (page != nullptr && (view == nullptr || file == nullptr || view->document() != file)) {
        refillCompareToMenu(menu, nullptr, QString());
        return menu;
    }
    QString current;
    auto* editor = qobject_cast<ValueEditor*>(page != nullptr ? page : findEditor(pathOfDocument(file)));
    if (editor != nullptr && editor->buddy() != nullptr)
        current = pathOfDocument(editor->buddy()->document());
    refillCompareToMenu(menu, projectPane_, current);
    return menu;
}

void MainWindow::onCompareToActionTriggered() { compareWithAction(qobject_cast<QAction*>(sender())); }

void MainWindow::compareWithAction(QAction* action) {
    const QList<Document*> selected = projectPane_ != nullptr ? projectPane_->selectedDocuments() : QList<Document*>();
    if (selected.isEmpty() || action == nullptr)
        return;
    Document* first = selected.first();
    if (!action->isChecked()) {
        if (auto* editor = qobject_cast<ValueEditor*>(findEditor(pathOfDocument(first))))
            editor->setBuddy(nullptr);
        return;
    }
    openDocument(first, DocumentView::ValueKind);
    auto* editor = qobject_cast<ValueEditor*>(findEditor(pathOfDocument(first)));
    if (editor == nullptr)
        return;
    Asn1Project* project = activeProject();
    const QString path = action->data().toString();
    Document* second = project != nullptr ? project->findDocument(path, false, false) : nullptr;
    if (second == nullptr && project != nullptr)
        second = project->findDocument(QFileInfo(path).fileName(), true, false);
    if (second == nullptr)
        return;
    openDocument(second, DocumentView::ValueKind);
    auto* other = qobject_cast<ValueEditor*>(findEditor(pathOfDocument(second)));
    if (other == nullptr || other == editor)
        return;
    if (!samePduType(editor, other)) {
        PromptService::critical(this, displayName(), tr("The encodings have different PDU types and cannot be compared."));
        return;
    }
    editor->setFocus(Qt::OtherFocusReason);
    editor->setBuddy(other);
}

void MainWindow::updateTrackAsn1DefinitionAction() {
    QAction* track = action(TrackAsn1Definition);
    auto* editor = qobject_cast<ValueEditor*>(currentEditor());
    if (track == nullptr || editor == nullptr)
        return;
    const QSignalBlocker blocker(track);
    track->setChecked(editor->tracksAsn1Definition());
}
