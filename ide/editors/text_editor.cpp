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
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/worker_thread.h"
#include "ide/editors/asn1_highlighter.h"
#include "ide/editors/text_find.h"
#include "ide/editors/text_folding.h"
#include "ide/project/asn1_outline.h"
#include "ide/project/asn1_project.h"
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

// The margin left of the text edit: it hands its painting and its clicks to the edit.
class FoldMargin : public QWidget {
public:
    explicit FoldMargin(TextEditorEdit* edit) : QWidget(edit), edit_(edit) {}

protected:
    void paintEvent(QPaintEvent* event) override { edit_->paintFoldMargin(event); }
    void mousePressEvent(QMouseEvent* event) override { edit_->foldMarginPressed(event); }

private:
    TextEditorEdit* edit_;
};

}  // namespace

TextEditorEdit::TextEditorEdit(QWidget* parent) : QPlainTextEdit(parent), foldMargin_(new FoldMargin(this)) {
    foldMargin_->setObjectName(QStringLiteral("foldMargin"));
    foldMargin_->setCursor(Qt::PointingHandCursor);
    foldMargin_->hide();
    connect(this, &QPlainTextEdit::updateRequest, this, &TextEditorEdit::onUpdateRequest);
}

void TextEditorEdit::contextMenuEvent(QContextMenuEvent* event) { Q_EMIT contextMenuWanted(event); }

void TextEditorEdit::setFolding(TextFolding* folding) {
    if (folding_ != nullptr) disconnect(folding_, nullptr, this, nullptr);
    folding_ = folding;
    if (folding_ != nullptr)
        connect(folding_, &TextFolding::foldingChanged, foldMargin_, QOverload<>::of(&QWidget::update));
    foldMargin_->setVisible(folding_ != nullptr);
    setViewportMargins(folding_ != nullptr ? foldMarginWidth() : 0, 0, 0, 0);
    placeFoldMargin();
}

int TextEditorEdit::foldMarginWidth() const { return fontMetrics().height() + 4; }

void TextEditorEdit::placeFoldMargin() {
    const QRect contents = contentsRect();
    foldMargin_->setGeometry(QRect(contents.left(), contents.top(), foldMarginWidth(), contents.height()));
}

void TextEditorEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    placeFoldMargin();
}

void TextEditorEdit::onUpdateRequest(const QRect& rect, int dy) {
    if (!foldMargin_->isVisible()) return;
    if (dy != 0)
        foldMargin_->scroll(0, dy);
    else
        foldMargin_->update(0, rect.y(), foldMargin_->width(), rect.height());
}

QRect TextEditorEdit::lineRect(const QTextBlock& block) const {
    if (!block.isValid() || !block.isVisible()) return QRect();
    return blockBoundingGeometry(block).translated(contentOffset()).toAlignedRect();
}

QTextBlock TextEditorEdit::blockAt(int y) const {
    QTextBlock block = firstVisibleBlock();
    while (block.isValid()) {
        if (block.isVisible()) {
            const QRect rect = lineRect(block);
            if (rect.top() > y) break;
            if (y < rect.bottom() + 1) return block;
        }
        block = block.next();
    }
    return QTextBlock();
}

void TextEditorEdit::paintFoldMargin(QPaintEvent* event) {
    QPainter painter(foldMargin_);
    painter.fillRect(event->rect(), palette().color(QPalette::Window));
    if (folding_ == nullptr || folding_->count() == 0) return;
    const int side = qMax(7, (fontMetrics().height() * 2 / 3) | 1);
    const QColor frame = palette().color(QPalette::Mid);
    const QColor mark = palette().color(QPalette::WindowText);
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible()) continue;
        const QRect line = lineRect(block);
        if (line.top() > event->rect().bottom()) break;
        if (line.bottom() < event->rect().top() || folding_->regionsStartingAt(block).isEmpty()) continue;
        // A box with a minus sign on the first line of a region, a plus sign when it is folded.
        const int lineHeight = fontMetrics().height();
        const QRect box((foldMargin_->width() - side) / 2, line.top() + (lineHeight - side) / 2, side, side);
        painter.setPen(frame);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        painter.setPen(mark);
        const int middle = box.top() + side / 2;
        painter.drawLine(box.left() + 2, middle, box.right() - 2, middle);
        if (folding_->startsFoldedRegion(block)) {
            const int centre = box.left() + side / 2;
            painter.drawLine(centre, box.top() + 2, centre, box.bottom() - 2);
        }
    }
}

void TextEditorEdit::foldMarginPressed(QMouseEvent* event) {
    if (folding_ == nullptr || event->button() != Qt::LeftButton) return;
    const QTextBlock block = blockAt(event->pos().y());
    const QVector<int> regions = block.isValid() ? folding_->regionsStartingAt(block) : QVector<int>();
    if (!regions.isEmpty()) folding_->toggle(regions.first());
}

void TextEditorEdit::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    if (folding_ == nullptr || folding_->count() == 0) return;
    // After the first line of a folded region, a framed "..." stands for the lines it hides.
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const QString dots = QStringLiteral("...");
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        if (!block.isVisible()) continue;
        const QRect line = lineRect(block);
        if (line.top() > event->rect().bottom()) break;
        if (line.bottom() < event->rect().top() || !folding_->startsFoldedRegion(block)) continue;
        const QTextLayout* layout = block.layout();
        if (layout == nullptr || layout->lineCount() == 0) continue;
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const int x = line.left() + qRound(last.x() + last.naturalTextWidth()) + metrics.horizontalAdvance(QLatin1Char(' '));
        const QRect box(x, line.top() + qRound(last.y()) + 1, metrics.horizontalAdvance(dots) + 6, metrics.height() - 2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(palette().color(QPalette::AlternateBase));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(box, Qt::AlignCenter, dots);
    }
}

TextEditor::TextEditor(QWidget* parent) : DocumentView(TextKind, parent) {
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_ = new TextEditorEdit(this);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit_->setFont(fixedPitchFont());
    folding_ = new TextFolding(edit_);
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

Asn1File* TextEditor::shownAsn1File() const { return qobject_cast<Asn1File*>(document()); }

void TextEditor::load(Document* document) {
    // An ASN.1 file is highlighted and folds; the names of its outline are known before its
    // text goes in, so that the text is coloured once.
    Asn1File* asn1 = qobject_cast<Asn1File*>(document);
    if (outlineFile_ != nullptr && outlineFile_ != asn1) disconnect(outlineFile_, nullptr, this, nullptr);
    folding_->clear();
    if (asn1 != nullptr) {
        if (highlighter_ == nullptr) highlighter_ = new Asn1Highlighter(edit_->document());
        QSet<QString> typeNames;
        QSet<QString> valueNames;
        outlineNames(asn1, &typeNames, &valueNames);
        highlighter_->setReferenceNames(typeNames, valueNames, false);
    } else {
        delete highlighter_;
        highlighter_ = nullptr;
    }
    edit_->setFolding(asn1 != nullptr ? folding_ : nullptr);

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
    if (asn1 != nullptr) {
        if (outlineFile_ != asn1) {
            outlineFile_ = asn1;
            connect(asn1, &Asn1File::outlineChanged, this, &TextEditor::onOutlineChanged);
        }
        applyOutlineRegions();
        QTimer::singleShot(0, this, &TextEditor::refreshOutline);
    } else {
        outlineFile_ = nullptr;
    }
    Q_EMIT cursorPositionChanged();
}

bool TextEditor::outlineNames(Asn1File* file, QSet<QString>* typeNames, QSet<QString>* valueNames) {
    if (file == nullptr || !file->outline().isValid()) return false;
    QVector<Asn1OutlineItem> items;
    if (!file->outline().items(items)) return false;
    const auto add = [&](const Asn1OutlineItem& item) {
        if (item.name.isEmpty()) return;
        Asn1OutlineItem::Kind kind = item.kind;
        // An assignment of another kind goes by its name: a type-like one begins with a capital.
        if (kind == Asn1OutlineItem::Other) kind = item.name.at(0).isUpper() ? Asn1OutlineItem::Type : Asn1OutlineItem::Value;
        if (kind == Asn1OutlineItem::Type) typeNames->insert(item.name);
        if (kind == Asn1OutlineItem::Value) valueNames->insert(item.name);
    };
    for (const Asn1OutlineItem& item : items) add(item);
    // An imported symbol is what the file that defines it says it is.
    for (const QByteArray& key : file->outline().importedKeys()) {
        Asn1File* owner = file->findFileForKey(key);
        if (owner == nullptr) owner = file;
        Asn1OutlineItem item;
        if (owner->outline().isValid() && owner->outline().itemOfKey(key, item)) add(item);
    }
    return true;
}

void TextEditor::onOutlineChanged() {
    // A project attaches its files' outlines one after another, and the kinds of imported names
    // come from the other files: taken once the project is done.
    if (outlineChangePending_) return;
    outlineChangePending_ = true;
    QTimer::singleShot(0, this, [this] {
        outlineChangePending_ = false;
        applyOutline();
    });
}

void TextEditor::applyOutline() {
    Asn1File* file = shownAsn1File();
    if (file == nullptr || highlighter_ == nullptr) return;
    QSet<QString> typeNames;
    QSet<QString> valueNames;
    if (!outlineNames(file, &typeNames, &valueNames)) return;
    highlighter_->setReferenceNames(typeNames, valueNames);
    applyOutlineRegions();
}

void TextEditor::applyOutlineRegions() {
    Asn1File* file = shownAsn1File();
    if (file == nullptr || !file->outline().isValid() || file->isOutlineOutdated()) return;
    if (folding_->count() > 0 && isModified()) return;
    QVector<Asn1OutlineItem> items;
    if (!file->outline().items(items)) return;
    QTextDocument* text = edit_->document();
    QVector<TextFolding::Region> regions;
    for (const Asn1OutlineItem& item : items) {
        if (item.line < 1 || item.moreLines <= 0 || item.name.isEmpty()) continue;
        // A region whose first line does not hold its name describes another text (edits the
        // outline has not seen): left out.
        const QTextBlock first = text->findBlockByNumber(item.line - 1);
        if (!first.isValid() || !first.text().contains(item.name)) continue;
        TextFolding::Region region;
        region.firstLine = item.line - 1;
        region.lastLine = item.line - 1 + item.moreLines;
        region.level = item.kind == Asn1OutlineItem::Module ? 0 : 1;
        regions.append(region);
    }
    folding_->setRegions(regions);
}

void TextEditor::refreshOutline() {
    Asn1File* file = shownAsn1File();
    if (file == nullptr || file->project() == nullptr || !file->isOutlineOutdated()) return;
    // A compilation on the worker thread refreshes the outline itself when it ends.
    QuilletApplication* application = QuilletApplication::instance();
    if (application != nullptr && application->workerThread().state() == WorkerThread::Busy) return;
    file->project()->createOutline(false);
}

void TextEditor::foldAll() { folding_->foldAll(1); }

void TextEditor::unfoldAll() { folding_->unfoldAll(); }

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
    // The file is now newer than its outline: a new one brings the regions of new assignments.
    if (shownAsn1File() != nullptr) QTimer::singleShot(0, this, &TextEditor::refreshOutline);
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
    if (folding_->count() > 0) {
        if (foldAllAction_ == nullptr) {
            foldAllAction_ = new QAction(tr("Fold All"), this);
            connect(foldAllAction_, &QAction::triggered, this, &TextEditor::foldAll);
            unfoldAllAction_ = new QAction(tr("Unfold All"), this);
            connect(unfoldAllAction_, &QAction::triggered, this, &TextEditor::unfoldAll);
        }
        menu->addSeparator();
        menu->addAction(foldAllAction_);
        menu->addAction(unfoldAllAction_);
    }
    return menu;
}

void TextEditor::showContextMenu(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
