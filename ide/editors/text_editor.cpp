#include "ide/editors/text_editor.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCodec>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/editors/text_find.h"
#include "ide/project/document.h"

namespace {

// The main window's action ids of the two navigation commands.
const int kGoToDefinitionId = 24;
const int kFindAllReferencesId = 25;

TextEditor::NameLookup& nameLookupHook() {
    static TextEditor::NameLookup* hook = new TextEditor::NameLookup;  // lives for the process
    return *hook;
}

// A fixed-pitch font: the platform's, or where it names none that is (the offscreen platform)
// the first fixed-pitch family installed.
QFont fixedPitchFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (QFontInfo(font).fixedPitch()) return font;
    const QFontDatabase database;
    for (const QString& family : database.families()) {
        if (!database.isFixedPitch(family)) continue;
        font.setFamily(family);
        break;
    }
    return font;
}

}  // namespace

void TextEditorEdit::contextMenuEvent(QContextMenuEvent* event) { Q_EMIT contextMenuWanted(event); }

TextEditor::TextEditor(QWidget* parent) : DocumentView(TextKind, parent) {
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_ = new TextEditorEdit(this);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setFont(fixedPitchFont());
    layout->addWidget(edit_);
    setFocusProxy(edit_);
    reportFocusOf(edit_);
    applySettings();

    connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, &DocumentView::cursorPositionChanged);
    connect(edit_, &QPlainTextEdit::selectionChanged, this, &DocumentView::emitSelectionChanged);
    connect(edit_, &QPlainTextEdit::undoAvailable, this, &DocumentView::emitSelectionChanged);
    connect(edit_, &QPlainTextEdit::redoAvailable, this, &DocumentView::emitSelectionChanged);
    connect(edit_, &TextEditorEdit::contextMenuWanted, this, &TextEditor::showContextMenu);
    connect(edit_->document(), &QTextDocument::contentsChange, this, &TextEditor::onContentsChange);
    connect(edit_->document(), &QTextDocument::modificationChanged, this, &TextEditor::onModificationChanged);
    rememberBlockLengths();
}

TextEditor::~TextEditor() = default;

QString TextEditor::viewName() const { return tr("Text Editor"); }

QTextCodec* TextEditor::codec() {
    QuilletApplication* application = QuilletApplication::instance();
    QTextCodec* codec = application != nullptr ? application->textCodec() : nullptr;
    return codec != nullptr ? codec : QTextCodec::codecForName("UTF-8");
}

void TextEditor::applySettings() {
    ApplicationSettings* settings = QuilletApplication::settings();
    int tabSize = settings != nullptr ? settings->tabSize() : 4;
    if (tabSize < 1 || tabSize > 64) tabSize = 4;
    edit_->setTabStopDistance(edit_->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * tabSize);
}

bool TextEditor::readFile(const QString& path, QString& text, QString& error) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    // A byte-order mark names its own Unicode form; otherwise the application's codec.
    QTextCodec* use = QTextCodec::codecForUtfText(bytes, codec());
    text = use->toUnicode(bytes);
    return true;
}

void TextEditor::load(Document* document) {
    QString text;
    if (document != nullptr) {
        const QFileInfo info = document->filePath();
        if (!document->hasRelativePath() && info.exists()) {
            QString error;
            if (!readFile(info.absoluteFilePath(), text, error)) throw Exception(error);
        } else {
            text = codec()->toUnicode(document->contents());
        }
    }
    // A file written with CR LF keeps its line ends; the editor itself works with LF.
    crlf_ = text.contains(QLatin1String("\r\n"));
    if (crlf_) text.replace(QLatin1String("\r\n"), QLatin1String("\n"));

    replacingText_ = true;
    edit_->setPlainText(text);
    replacingText_ = false;
    rememberBlockLengths();
    lineDeltas_.clear();
    edit_->document()->setModified(false);
    edit_->setReadOnly(document != nullptr && document->isReadOnly());
    // A read-only text keeps its cursor, so that Go to Line and the keyboard still move in it.
    if (edit_->isReadOnly())
        edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    DocumentView::load(document);
    Q_EMIT cursorPositionChanged();
}

void TextEditor::reload() {
    Document* shown = document();
    if (shown != nullptr && !shown->hasRelativePath() && !shown->filePath().exists())
        throw Exception(tr("The file does not exist."));
    const int position = edit_->textCursor().position();
    load(shown);
    selectRange(position, 0);
}

bool TextEditor::save(QString& error) {
    error.clear();
    Document* shown = document();
    if (shown == nullptr) return true;
    // A document not saved yet has a path relative to nothing: it is saved under a name first.
    if (shown->hasRelativePath()) {
        error = tr("The file '%1' has no folder yet.").arg(shown->path());
        return false;
    }
    const QString path = shown->filePath().filePath();
    QString text = edit_->toPlainText();
    if (crlf_) text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QByteArray bytes = codec()->fromUnicode(text);
    // The text goes to a temporary file in the target's folder that is renamed over the target
    // once it is complete, so a failed write never costs the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    shown->setContents(bytes);
    markSaved();
    return true;
}

void TextEditor::markSaved() {
    // Each of the two resets that changes something reports the new state.
    setModified(false);
    edit_->document()->setModified(false);
}

bool TextEditor::isModified() const { return edit_->document()->isModified() || modifiedFlag(); }

bool TextEditor::canUndo() const { return edit_->document()->isUndoAvailable(); }
bool TextEditor::canRedo() const { return edit_->document()->isRedoAvailable(); }

bool TextEditor::canPaste() const {
    if (edit_->isReadOnly()) return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && data->hasText();
}

bool TextEditor::canCopy() const { return edit_->textCursor().hasSelection(); }

bool TextEditor::canEdit() const { return canCopy() && !edit_->isReadOnly(); }

int TextEditor::cursorLine() const { return edit_->textCursor().blockNumber() + 1; }

int TextEditor::cursorColumn() const { return edit_->textCursor().positionInBlock() + 1; }

void TextEditor::undo() { edit_->undo(); }
void TextEditor::redo() { edit_->redo(); }
void TextEditor::cut() { edit_->cut(); }
void TextEditor::copy() { edit_->copy(); }
void TextEditor::paste() { edit_->paste(); }
void TextEditor::selectAll() { edit_->selectAll(); }

bool TextEditor::find(FindRequestData* request) { return findAndReplaceInPlainTextEdit(edit_, request); }

void TextEditor::onModificationChanged(bool modified) {
    Q_UNUSED(modified);
    emitChanged();
}

void TextEditor::rememberBlockLengths() {
    blockLengths_.clear();
    for (QTextBlock block = edit_->document()->begin(); block.isValid(); block = block.next())
        blockLengths_.append(block.length());
}

void TextEditor::onContentsChange(int position, int charsRemoved, int charsAdded) {
    QTextDocument* text = edit_->document();
    if (replacingText_ || blockLengths_.isEmpty()) {
        rememberBlockLengths();
        return;
    }
    // The old line and column where the change started and ended; the lines before the start
    // are the same in the old text and the new one.
    const QTextBlock startBlock = text->findBlock(position);
    const int s = qMin(startBlock.isValid() ? startBlock.blockNumber() : 0, blockLengths_.size() - 1);
    int oldStart = 0;
    for (int k = 0; k < s; ++k) oldStart += blockLengths_[k];
    const int startColumn = position - oldStart;
    int e = s;
    int rest = startColumn + charsRemoved;
    while (e < blockLengths_.size() - 1 && rest >= blockLengths_[e]) rest -= blockLengths_[e++];
    const int endColumn = rest;

    const QTextBlock afterBlock = text->findBlock(position + charsAdded);
    const int addedBreaks =
        (afterBlock.isValid() ? afterBlock.blockNumber() : text->blockCount() - 1) - (startBlock.isValid() ? s : 0);

    LineDelta delta;
    delta.line = s + 1;
    delta.removed = e - s;
    delta.added = qMax(0, addedBreaks);
    delta.firstEdited = s + 1;
    delta.lastEdited = e + 1;
    // The first line stays as it was when the change began at its end and a line break still
    // follows that end (text was put in after it).
    if (startColumn == blockLengths_[s] - 1 && startBlock.isValid() &&
        position == startBlock.position() + startBlock.length() - 1 && (charsAdded > 0 || charsRemoved > 0) &&
        delta.added > 0)
        delta.firstEdited = s + 2;
    // The last old line stays as it was when the change ended at its start and the new text
    // puts a line start there too.
    if (e > s && endColumn == 0 && afterBlock.isValid() && afterBlock.position() == position + charsAdded)
        delta.lastEdited = e;
    lineDeltas_ << delta;

    // The old lengths of lines s to e give way to the new ones.
    blockLengths_.remove(s, e - s + 1);
    QTextBlock block = text->findBlockByNumber(s);
    for (int k = 0; k <= delta.added && block.isValid(); ++k, block = block.next())
        blockLengths_.insert(s + k, block.length());
    // A change the numbers do not account for (the document tells more than it changed) is
    // caught by the total: then the lines are counted afresh.
    int total = 0;
    for (int length : blockLengths_) total += length;
    if (total != text->characterCount() || blockLengths_.size() != text->blockCount()) rememberBlockLengths();
}

int TextEditor::correctedLine(int line) const {
    for (const LineDelta& delta : lineDeltas_) {
        if (line < delta.line) continue;
        if (line >= delta.firstEdited && line <= delta.lastEdited) return -1;
        if (line > delta.line) line += delta.added - delta.removed;
    }
    return line;
}

bool TextEditor::goToLine(int line, int pos, bool applyLineDeltas, int length) {
    if (applyLineDeltas) line = correctedLine(line);
    if (line < 1) {
        if (applyLineDeltas)
            PromptService::information(this, QStringLiteral("Quillet"), tr("The specified text has been changed."));
        return false;
    }
    QTextDocument* text = edit_->document();
    QTextBlock block = text->findBlockByNumber(qMin(line, text->blockCount()) - 1);
    if (!block.isValid()) return false;
    const int inLine = qBound(0, pos, qMax(0, block.length() - 1));
    selectRange(block.position() + inLine, length);
    return true;
}

void TextEditor::selectRange(int pos, int length) {
    QTextDocument* text = edit_->document();
    const int last = qMax(0, text->characterCount() - 1);
    QTextCursor cursor(text);
    cursor.setPosition(qBound(0, pos, last));
    if (length > 0) cursor.setPosition(qBound(0, pos + length, last), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->centerCursor();
}

void TextEditor::showGoToLineDialog() {
    const int lines = edit_->document()->blockCount();
    bool ok = false;
    const int line = PromptService::integer(this, tr("Go to Line"), tr("Line number (1-%1):").arg(lines),
                                            cursorLine(), 1, lines, &ok);
    if (ok) goToLine(line, 0, false, 0);
}

void TextEditor::setNameLookup(const NameLookup& lookup) { nameLookupHook() = lookup; }

QString TextEditor::nameAt(int position, QByteArray* key) {
    if (nameLookupHook()) return nameLookupHook()(this, position, key);
    Asn1File* file = qobject_cast<Asn1File*>(document());
    return file != nullptr ? file->itemAt(position, key) : QString();
}

QMenu* TextEditor::createContextMenu(const QPoint& position) {
    // A click outside the selection moves the cursor there first, so the name offered is the
    // one clicked on.
    QTextCursor clicked = edit_->cursorForPosition(position);
    QTextCursor current = edit_->textCursor();
    if (!current.hasSelection() || clicked.position() < current.selectionStart() ||
        clicked.position() > current.selectionEnd())
        edit_->setTextCursor(clicked);

    QMenu* menu = edit_->createStandardContextMenu(position);
    QByteArray key;
    const QString name = nameAt(edit_->textCursor().position(), &key);
    const QVariant data = QStringList{name, QString::fromLatin1(key)};

    MainWindowServices* services = MainWindowServices::instance();
    QAction* goToDefinition = services != nullptr ? services->action(kGoToDefinitionId) : nullptr;
    QAction* findReferences = services != nullptr ? services->action(kFindAllReferencesId) : nullptr;
    if (goToDefinition == nullptr) {
        if (ownGoToDefinition_ == nullptr) {
            ownGoToDefinition_ = new QAction(tr("Go to Definition"), this);
            connect(ownGoToDefinition_, &QAction::triggered, this, [this] {
                const QStringList request = ownGoToDefinition_->data().toStringList();
                ownGoToDefinition_->setData(QVariant());
                if (request.size() > 1) Q_EMIT goToDefinitionRequested(request[0], request[1].toLatin1());
            });
        }
        goToDefinition = ownGoToDefinition_;
        goToDefinition->setEnabled(!key.isEmpty());
    }
    if (findReferences == nullptr) {
        if (ownFindAllReferences_ == nullptr) {
            ownFindAllReferences_ = new QAction(tr("Find All References"), this);
            connect(ownFindAllReferences_, &QAction::triggered, this, [this] {
                const QStringList request = ownFindAllReferences_->data().toStringList();
                ownFindAllReferences_->setData(QVariant());
                if (request.size() > 1) Q_EMIT findAllReferencesRequested(request[0], request[1].toLatin1());
            });
        }
        findReferences = ownFindAllReferences_;
        findReferences->setEnabled(!key.isEmpty());
    }
    goToDefinition->setData(data);
    findReferences->setData(data);
    menu->addSeparator();
    menu->addAction(goToDefinition);
    menu->addAction(findReferences);
    return menu;
}

void TextEditor::showContextMenu(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
