// Navigation between ASN.1 names and their definitions: Go to Definition and Find All References
// on the name that the text editor's context menu offers, Go to Definition from the PDU pane,
// and the opening of a project file at a line that the diagnostic pane's links use too.
#include <QAction>
#include <QFile>
#include <QStackedWidget>
#include <QTextCodec>

#include "ide/app/exception.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/app/window/main_window.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/document_view.h"
#include "ide/editors/references_view.h"
#include "ide/editors/text_editor.h"
#include "ide/project/asn1_outline.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"

void MainWindow::takeNameRequest(QString* name, QByteArray* key) {
    auto* source = qobject_cast<QAction*>(sender());
    if (source == nullptr)
        return;
    const QStringList data = source->data().toStringList();
    if (data.size() > 1) {
        *name = data.at(0);
        *key = data.at(1).toLatin1();
    }
    source->setData(QVariant());
}

void MainWindow::on_GoToDefinition() {
    QString name;
    QByteArray key;
    takeNameRequest(&name, &key);
    if (key.isEmpty()) {
        showStatusMessage(tr("Failed to find the definition of '%1'").arg(name), 5000);
        return;
    }
    TabGroup* group = centralTabWidget()->currentGroup();
    auto* view = group != nullptr ? qobject_cast<DocumentView*>(group->currentWidget()) : nullptr;
    auto* current = view != nullptr ? qobject_cast<Asn1File*>(view->document()) : nullptr;
    if (current == nullptr)
        return;
    Asn1File* file = current->findFileForKey(key);
    if (file == nullptr)
        return;
    Asn1OutlineLine entry;
    if (!file->findDefinition(key, entry))
        return;
    Asn1File* target = entry.file != nullptr ? entry.file : file;
    Asn1Outline& outline = const_cast<Asn1Outline&>(target->outline());
    int start = 0;
    int length = 0;
    outline.span(outline.lineFrom(entry.start), &start, &length);
    goToPositionInAsn1File(target, start, name.size());
}

void MainWindow::on_FindAllReferences() {
    QString name;
    QByteArray key;
    takeNameRequest(&name, &key);
    if (key.isEmpty()) {
        showStatusMessage(tr("Failed to find any references to '%1'").arg(name), 5000);
        return;
    }
    Asn1Project* project = activeProject();
    if (project == nullptr)
        return;
    QList<ReferenceRow> rows;
    for (Document* doc : project->asn1Files()) {
        auto* file = qobject_cast<Asn1File*>(doc);
        if (file == nullptr)
            continue;
        QList<Asn1Reference> references;
        if (!file->findReferences(key, references))
            continue;
        QString text;
        {
            QFile source(file->filePath().filePath());
            if (source.open(QIODevice::ReadOnly))
                text = QString::fromUtf8(source.readAll());
        }
        for (const Asn1Reference& reference : references) {
            // Editor characters: the UTF-8 correction counts only with a UTF-8 text codec.
            const int offset = reference.start();
            Asn1OutlineLine topLevel;
            if (!file->lineAt(offset, topLevel, true))
                continue;
            Asn1OutlineLine innermost;
            const bool hasInner = file->lineAt(offset, innermost, false);
            ReferenceRow row;
            row.file = file;
            row.filePath = file->filePath().filePath();
            row.moduleName = topLevel.displayText();
            row.topLevelName = hasInner ? innermost.displayText() : QString();
            row.line = reference.line;
            row.offset = offset;
            row.column = offset - (offset > 0 ? text.lastIndexOf(QLatin1Char('\n'), offset - 1) + 1 : 0) + 1;
            row.lineText = file->sourceLine(reference.offset);
            rows << row;
        }
    }
    if (rows.isEmpty())
        return;
    referencesModel()->setReferences(rows, name.size(), project);
    showReferencesPane(name, rows.size());
}

void MainWindow::on_TrackAsn1Definition() {
    if (auto* editor = qobject_cast<ValueEditor*>(focusedView_.data()))
        editor->setTrackAsn1Definition(action(TrackAsn1Definition)->isChecked());
}

void MainWindow::goToFilePosition(const QString& path, Asn1Project* project, int line, int pos) {
    Q_EMIT filePositionRequested(path, project, line, pos);
    auto extendDiagnosticSelection = [this] {
        if (DiagnosticView* view = currentDiagnosticView())
            view->selectToEndOfLine();
    };
    DocumentView* view = nullptr;
    if (auto* open = qobject_cast<TextEditor*>(findEditor(path))) {
        extendDiagnosticSelection();
        centralTabWidget()->setCurrentWidget(open);
        view = open;
    } else {
        QString alternative;
        if (path.size() >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLower())
            alternative = path.at(0).toUpper() + path.mid(1);
        auto matches = [&path, &alternative](const Document* doc) {
            const QString own = doc->filePath().filePath();
            return own == path || (!alternative.isEmpty() && own == alternative);
        };
        try {
            if (project != nullptr) {
                for (Document* doc : project->asn1Files()) {
                    if (!matches(doc))
                        continue;
                    extendDiagnosticSelection();
                    if (DocumentView* opened = openDocument(doc, DocumentView::DefaultKind, -1))
                        view = opened;
                }
                if (view == nullptr) {
                    for (Document* doc : project->encodingFiles()) {
                        auto* encoding = qobject_cast<EncodingFile*>(doc);
                        if (encoding == nullptr || encoding->rule() != RuleValueNotation || !matches(doc))
                            continue;
                        extendDiagnosticSelection();
                        if (DocumentView* opened = openDocument(doc, DocumentView::TextKind, -1))
                            view = opened;
                    }
                }
            }
        } catch (const Exception& failure) {
            postError(failure.message());
            return;
        }
    }
    if (view == nullptr)
        return;
    view->setFocus(Qt::OtherFocusReason);
    if (line != -1)
        if (auto* text = qobject_cast<TextEditor*>(view))
            text->goToLine(line, pos, true, 0);
}
