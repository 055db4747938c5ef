#include "ide/editors/hex_editor.h"

#include <cctype>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QSplitter>
#include <QTextCursor>
#include <QTextEdit>
#include <QUndoCommand>
#include <QUndoStack>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/find_request_data.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/app/environment_tables.h"
#include "ide/project/document.h"

namespace {

// A fixed-pitch font, so that the columns line up.
QFont fixedFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (!QFontInfo(font).fixedPitch()) {
        font.setFamily(QStringLiteral("Monospace"));
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    return font;
}

const char* const octetMimeType = "application/octet-stream";

bool isBerFamily(int rule) { return rule == RuleBer || rule == RuleDer || rule == RuleCer; }

// Hex digits with optional white space between them, an even number of digits; false otherwise.
bool readHexBytes(const QString& text, QByteArray* bytes) {
    QString digits;
    for (QChar c : text) {
        if (c.isSpace()) continue;
        if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F) return false;
        digits.append(c);
    }
    if (digits.isEmpty() || digits.size() % 2 != 0) return false;
    *bytes = QByteArray::fromHex(digits.toLatin1());
    return true;
}

// The leaves of a part tree (the part itself when it has no children), with their styles.
void collectLeaves(const EncodingPart& part, QList<HexEditor::Highlight>& out) {
    if (part.children.isEmpty()) {
        HexEditor::Highlight h;
        h.start = part.startByte;
        h.end = part.endByte + (part.endBit != 0 ? 1 : 0);
        h.style = part.style;
        if (h.end > h.start) out.append(h);
        return;
    }
    for (const EncodingPart& child : part.children)
        collectLeaves(child, out);
}

}  // namespace

// One replacement of a stretch of bytes, undone by the reverse replacement.
class HexReplaceCommand : public QUndoCommand {
public:
    HexReplaceCommand(HexEditor* editor, int offset, const QByteArray& before, const QByteArray& after,
                      int cursorBefore, int cursorAfter, const QString& text)
        : QUndoCommand(text), editor_(editor), offset_(offset), before_(before), after_(after),
          cursorBefore_(cursorBefore), cursorAfter_(cursorAfter) {}
    void redo() override { editor_->applyReplacement(offset_, before_.size(), after_, cursorAfter_); }
    void undo() override { editor_->applyReplacement(offset_, after_.size(), before_, cursorBefore_); }

private:
    HexEditor* editor_;
    int offset_;
    QByteArray before_;
    QByteArray after_;
    int cursorBefore_;
    int cursorAfter_;
};

// The painted three-column area of the hex editor; it keeps no state of its own but the
// geometry, and hands every key and click to the editor.
class HexView : public QAbstractScrollArea {
public:
    explicit HexView(HexEditor* editor) : QAbstractScrollArea(editor), editor_(editor) {
        setObjectName(QStringLiteral("HexView"));
        setFont(fixedFont());
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setCursor(Qt::IBeamCursor);
        verticalScrollBar()->setSingleStep(1);
    }

    int charWidth() const { return fontMetrics().horizontalAdvance(QLatin1Char('0')); }
    int rowHeight() const { return fontMetrics().height(); }
    // Character positions of the columns in a row's text.
    static int hexColumn() { return 10; }
    static int characterColumn() { return hexColumn() + HexEditor::BytesPerRow * 3 + 1; }
    int visibleRows() const { return qMax(1, viewport()->height() / rowHeight()); }

    void updateScrollBar() {
        const int rows = editor_->rowCount();
        verticalScrollBar()->setRange(0, qMax(0, rows - visibleRows()));
        verticalScrollBar()->setPageStep(visibleRows());
        horizontalScrollBar()->setRange(0, qMax(0, (characterColumn() + HexEditor::BytesPerRow + 1) * charWidth() -
                                                        viewport()->width()));
    }
    void ensureVisible(int offset) {
        const int row = offset / HexEditor::BytesPerRow;
        const int top = verticalScrollBar()->value();
        if (row < top)
            verticalScrollBar()->setValue(row);
        else if (row >= top + visibleRows())
            verticalScrollBar()->setValue(row - visibleRows() + 1);
    }
    // The byte under a point of the viewport (-1 when none) and whether it is in the character
    // column.
    int byteAt(const QPoint& point, bool* inCharacters) const {
        const int row = verticalScrollBar()->value() + point.y() / rowHeight();
        const int column = (point.x() + horizontalScrollBar()->value()) / charWidth();
        int inRow = -1;
        *inCharacters = false;
        if (column >= hexColumn() && column < characterColumn() - 1) {
            inRow = qMin((column - hexColumn()) / 3, HexEditor::BytesPerRow - 1);
        } else if (column >= characterColumn() && column < characterColumn() + HexEditor::BytesPerRow) {
            inRow = column - characterColumn();
            *inCharacters = true;
        }
        if (inRow < 0) return -1;
        return qMin(row * HexEditor::BytesPerRow + inRow, editor_->bytes().size());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QAbstractScrollArea::resizeEvent(event);
        updateScrollBar();
    }
    void focusInEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusInEvent(event);
        Q_EMIT editor_->focused(editor_);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(viewport());
        const QPalette& pal = palette();
        painter.fillRect(viewport()->rect(), pal.base());
        painter.setFont(font());
        const int cw = charWidth();
        const int rh = rowHeight();
        const int ascent = fontMetrics().ascent();
        const int dx = -horizontalScrollBar()->value();
        const int first = verticalScrollBar()->value();
        const QByteArray& bytes = editor_->bytes();
        const int selStart = editor_->hasSelection() ? editor_->selectionStart() : -1;
        const int selEnd = selStart + editor_->selectionLength();
        const QList<HexEditor::Highlight>& marks = editor_->highlights();
        for (int r = 0; r < visibleRows() + 1 && first + r < editor_->rowCount(); ++r) {
            const int row = first + r;
            const int y = r * rh;
            painter.setPen(pal.color(QPalette::Disabled, QPalette::Text));
            painter.drawText(dx, y + ascent, QStringLiteral("%1").arg(row * HexEditor::BytesPerRow, 8, 16,
                                                                       QLatin1Char('0')).toUpper());
            for (int i = 0; i < HexEditor::BytesPerRow; ++i) {
                const int offset = row * HexEditor::BytesPerRow + i;
                const QRect hexCell(dx + (hexColumn() + i * 3) * cw, y, 2 * cw, rh);
                const QRect charCell(dx + (characterColumn() + i) * cw, y, cw, rh);
                if (offset == editor_->cursorOffset() && hasFocus()) {
                    const QRect& at = editor_->isInCharacterColumn() ? charCell : hexCell;
                    QRect mark = at;
                    if (!editor_->isInCharacterColumn()) {
                        mark.setWidth(cw);
                        if (editor_->isAtLowNibble()) mark.translate(cw, 0);
                    }
                    painter.setPen(pal.color(QPalette::Text));
                    painter.drawRect(mark.adjusted(0, 0, -1, -1));
                }
                if (offset >= bytes.size()) continue;
                QColor background;
                for (const HexEditor::Highlight& mark : marks)
                    if (offset >= mark.start && offset < mark.end) background = HexEditor::styleColor(mark.style);
                const bool selected = offset >= selStart && offset < selEnd;
                QColor text = pal.color(QPalette::Text);
                if (!background.isValid() && selected) {
                    background = pal.color(QPalette::Highlight);
                    text = pal.color(QPalette::HighlightedText);
                }
                if (background.isValid()) {
                    painter.fillRect(hexCell, background);
                    painter.fillRect(charCell, background);
                }
                painter.setPen(text);
                const quint8 byte = quint8(bytes.at(offset));
                painter.drawText(hexCell.x(), y + ascent, HexEditor::hexCell(byte));
                painter.drawText(charCell.x(), y + ascent, HexEditor::characterCell(byte));
            }
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        bool inCharacters = false;
        const int byte = byteAt(event->pos(), &inCharacters);
        if (byte < 0) return;
        editor_->setInCharacterColumn(inCharacters);
        editor_->setCursorOffset(byte, (event->modifiers() & Qt::ShiftModifier) != 0);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if ((event->buttons() & Qt::LeftButton) == 0) return;
        bool inCharacters = false;
        const int byte = byteAt(event->pos(), &inCharacters);
        if (byte >= 0) editor_->setCursorOffset(byte, true);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        bool inCharacters = false;
        const int byte = byteAt(event->pos(), &inCharacters);
        if (byte >= 0 && byte < editor_->bytes().size()) editor_->onByteDoubleClicked(byte);
    }
    void keyPressEvent(QKeyEvent* event) override {
        const bool extend = (event->modifiers() & Qt::ShiftModifier) != 0;
        const int at = editor_->cursorOffset();
        const int size = editor_->bytes().size();
        const int n = HexEditor::BytesPerRow;
        if (event->matches(QKeySequence::Undo)) return editor_->undo();
        if (event->matches(QKeySequence::Redo)) return editor_->redo();
        if (event->matches(QKeySequence::Copy)) return editor_->copy();
        if (event->matches(QKeySequence::Cut)) return editor_->cut();
        if (event->matches(QKeySequence::Paste)) return editor_->paste();
        if (event->matches(QKeySequence::SelectAll)) return editor_->selectAll();
        switch (event->key()) {
        case Qt::Key_Left: return editor_->setCursorOffset(at - 1, extend);
        case Qt::Key_Right: return editor_->setCursorOffset(at + 1, extend);
        case Qt::Key_Up: return editor_->setCursorOffset(at - n, extend);
        case Qt::Key_Down: return editor_->setCursorOffset(at + n, extend);
        case Qt::Key_PageUp: return editor_->setCursorOffset(at - n * visibleRows(), extend);
        case Qt::Key_PageDown: return editor_->setCursorOffset(at + n * visibleRows(), extend);
        case Qt::Key_Home:
            return editor_->setCursorOffset((event->modifiers() & Qt::ControlModifier) ? 0 : at - at % n, extend);
        case Qt::Key_End:
            return editor_->setCursorOffset((event->modifiers() & Qt::ControlModifier) ? size
                                                                                        : qMin(size, at - at % n + n - 1),
                                            extend);
        case Qt::Key_Tab:
            editor_->setInCharacterColumn(!editor_->isInCharacterColumn());
            viewport()->update();
            return;
        case Qt::Key_Delete:
        case Qt::Key_Backspace:
            if (editor_->isReadOnly()) return;
            if (editor_->hasSelection()) {
                editor_->replaceBytes(editor_->selectionStart(), editor_->selectionLength(), QByteArray(),
                                      HexEditor::tr("Delete"));
            } else if (event->key() == Qt::Key_Delete && at < size) {
                editor_->replaceBytes(at, 1, QByteArray(), HexEditor::tr("Delete"));
            } else if (event->key() == Qt::Key_Backspace && at > 0) {
                editor_->replaceBytes(at - 1, 1, QByteArray(), HexEditor::tr("Delete"));
            }
            return;
        default: break;
        }
        if (!editor_->typeText(event->text())) QAbstractScrollArea::keyPressEvent(event);
    }

private:
    HexEditor* editor_;
};

HexEditor::HexEditor(QWidget* parent, bool encodingViewer)
    : DocumentView(HexKind, parent), encodingViewer_(encodingViewer), readOnly_(encodingViewer),
      undoStack_(new QUndoStack(this)), view_(new HexView(this)) {
    qRegisterMetaType<EncodingRule>("EncodingRule");
    qRegisterMetaType<Asn1Encoding*>("Asn1Encoding*");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    connect(undoStack_, &QUndoStack::cleanChanged, this, [this] { emitChanged(); });
    setFocusProxy(view_);
    if (!encodingViewer_) {
        layout->addWidget(view_);
        return;
    }
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(2, 2, 2, 2);
    ruleBox_ = new QComboBox(this);
    ruleBox_->setObjectName(QStringLiteral("EncodingRule"));
    for (int rule = RuleBer; rule <= RuleExer; ++rule)
        ruleBox_->addItem(EncodingRules::name(rule), rule);
    tlvBox_ = new QCheckBox(tr("TLV"), this);
    detailsBox_ = new QCheckBox(tr("Details"), this);
    const ApplicationSettings* settings = QuilletApplication::settings();
    tlvBox_->setChecked(settings != nullptr && settings->encodingViewerTlv());
    detailsBox_->setChecked(settings != nullptr && settings->encodingViewerDetails());
    bar->addWidget(ruleBox_);
    bar->addWidget(tlvBox_);
    bar->addWidget(detailsBox_);
    bar->addStretch(1);
    layout->addLayout(bar);
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->addWidget(view_);
    tlvPane_ = new QTextEdit(splitter_);
    tlvPane_->setObjectName(QStringLiteral("TlvPane"));
    detailsPane_ = new QTextEdit(splitter_);
    detailsPane_->setObjectName(QStringLiteral("DetailsPane"));
    for (QTextEdit* pane : {tlvPane_, detailsPane_}) {
        pane->setReadOnly(true);
        pane->setLineWrapMode(QTextEdit::NoWrap);
        pane->setFont(fixedFont());
        splitter_->addWidget(pane);
    }
    splitter_->setStretchFactor(0, 2);
    layout->addWidget(splitter_);
    connect(ruleBox_, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { Q_EMIT encodingRuleChanged(EncodingRule(ruleBox_->itemData(index).toInt())); });
    connect(tlvBox_, &QCheckBox::toggled, this, &HexEditor::setTlvPaneShown);
    connect(detailsBox_, &QCheckBox::toggled, this, &HexEditor::setDetailsPaneShown);
    updatePanes();
}

HexEditor::~HexEditor() {
    // The undo stack is a child, deleted by QObject after this editor's own parts are gone: its
    // last signals must not reach the editor any more.
    undoStack_->disconnect(this);
}

void HexEditor::keyPressEvent(QKeyEvent* event) {
    // Keys sent to the editor itself go to its byte area; what the area leaves comes back up
    // once and then goes on to the parent.
    if (forwardingKey_) return DocumentView::keyPressEvent(event);
    forwardingKey_ = true;
    QApplication::sendEvent(view_, event);
    forwardingKey_ = false;
}

QString HexEditor::viewName() const { return encodingViewer_ ? tr("Encoding Viewer") : tr("Hex Editor"); }

// ---- Document ----

void HexEditor::load(Document* document) {
    QByteArray read;
    if (document != nullptr) {
        const QFileInfo info = document->filePath();
        if (!document->hasRelativePath() && info.exists()) {
            QFile file(info.absoluteFilePath());
            if (!file.open(QIODevice::ReadOnly)) throw Exception(file.errorString());
            read = file.readAll();
        } else {
            read = document->contents();
        }
    }
    setBytes(read);
    readOnly_ = encodingViewer_ || (document != nullptr && document->isReadOnly());
    DocumentView::load(document);
}

void HexEditor::reload() {
    Document* shown = document();
    if (shown != nullptr && !shown->hasRelativePath() && !shown->filePath().exists())
        throw Exception(tr("The file does not exist."));
    const int at = cursor_;
    load(shown);
    setCursorOffset(at);
}

bool HexEditor::save(QString& error) {
    error.clear();
    Document* shown = document();
    if (shown == nullptr || encodingViewer_) return true;
    if (shown->hasRelativePath()) {
        error = tr("The file '%1' has no folder yet.").arg(shown->path());
        return false;
    }
    QSaveFile file(shown->filePath().filePath());
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes_) != bytes_.size()) {
        error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    shown->setContents(bytes_);
    markSaved();
    return true;
}

void HexEditor::markSaved() {
    undoStack_->setClean();
    setModified(false);
    emitChanged();
}

bool HexEditor::isModified() const { return !undoStack_->isClean() || modifiedFlag(); }
bool HexEditor::canUndo() const { return undoStack_->canUndo(); }
bool HexEditor::canRedo() const { return undoStack_->canRedo(); }
bool HexEditor::canCopy() const { return hasSelection(); }
bool HexEditor::canEdit() const { return canCopy() && !readOnly_; }

bool HexEditor::canPaste() const {
    if (readOnly_) return false;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data != nullptr && (data->hasText() || data->hasFormat(QLatin1String(octetMimeType)));
}

// ---- Bytes, cursor and selection ----

void HexEditor::setBytes(const QByteArray& bytes) {
    bytes_ = bytes;
    undoStack_->clear();
    highlights_.clear();
    cursor_ = anchor_ = 0;
    lowNibble_ = false;
    view_->updateScrollBar();
    view_->verticalScrollBar()->setValue(0);
    cursorMoved();
}

void HexEditor::setCursorOffset(int offset, bool extend) {
    cursor_ = qBound(0, offset, bytes_.size());
    if (!extend) anchor_ = cursor_;
    lowNibble_ = false;
    view_->ensureVisible(cursor_);
    cursorMoved();
}

void HexEditor::select(int start, int length) {
    start = qBound(0, start, bytes_.size());
    anchor_ = start;
    cursor_ = qBound(start, start + qMax(0, length), bytes_.size());
    lowNibble_ = false;
    view_->ensureVisible(cursor_ > anchor_ ? cursor_ - 1 : cursor_);
    view_->ensureVisible(anchor_);
    cursorMoved();
}

int HexEditor::selectionStart() const { return qMin(cursor_, anchor_); }
int HexEditor::selectionLength() const { return qAbs(cursor_ - anchor_); }

QString HexEditor::offsetText() const {
    return QLatin1String("Offset: 0x") + QStringLiteral("%1").arg(selectionStart(), 8, 16, QLatin1Char('0')).toUpper();
}

QString HexEditor::lengthText() const { return QStringLiteral("Length: %1").arg(selectionLength(), 2); }

void HexEditor::cursorMoved() {
    view_->viewport()->update();
    Q_EMIT cursorPositionChanged();
    emitSelectionChanged();
}

// ---- Editing ----

bool HexEditor::typeText(const QString& text) {
    if (readOnly_ || text.size() != 1) return false;
    const QChar c = text.at(0);
    if (hasSelection()) setCursorOffset(selectionStart());
    const int at = cursor_;
    const quint8 old = at < bytes_.size() ? quint8(bytes_.at(at)) : 0;
    const QByteArray before = at < bytes_.size() ? bytes_.mid(at, 1) : QByteArray();
    if (characterColumn_) {
        if (c.unicode() < 32 || c.unicode() > 126) return false;
        replaceBytes(at, before.size(), QByteArray(1, char(c.unicode())), tr("Typing"));
        setCursorOffset(at + 1);
        return true;
    }
    const int digit = QString(c).toInt(nullptr, 16);
    if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F) return false;
    const bool low = lowNibble_;
    const quint8 fresh = low ? quint8((old & 0xF0) | digit) : quint8((digit << 4) | (old & 0x0F));
    replaceBytes(at, before.size(), QByteArray(1, char(fresh)), tr("Typing"));
    if (low) {
        setCursorOffset(at + 1);
    } else {
        cursor_ = anchor_ = at;
        lowNibble_ = true;
        cursorMoved();
    }
    return true;
}

void HexEditor::replaceBytes(int offset, int count, const QByteArray& with, const QString& actionText) {
    offset = qBound(0, offset, bytes_.size());
    count = qBound(0, count, bytes_.size() - offset);
    undoStack_->push(new HexReplaceCommand(this, offset, bytes_.mid(offset, count), with, cursor_,
                                           offset + with.size(), actionText));
}

void HexEditor::applyReplacement(int offset, int count, const QByteArray& with, int cursorAfter) {
    bytes_.replace(offset, count, with);
    highlights_.clear();
    cursor_ = anchor_ = qBound(0, cursorAfter, bytes_.size());
    lowNibble_ = false;
    view_->updateScrollBar();
    view_->ensureVisible(cursor_);
    cursorMoved();
}

void HexEditor::undo() {
    undoStack_->undo();
    emitChanged();
}

void HexEditor::redo() {
    undoStack_->redo();
    emitChanged();
}

void HexEditor::copy() {
    if (!hasSelection()) return;
    const QByteArray chosen = bytes_.mid(selectionStart(), selectionLength());
    auto* data = new QMimeData;
    data->setData(QLatin1String(octetMimeType), chosen);
    if (characterColumn_) {
        QString text;
        for (char byte : chosen)
            text += characterCell(quint8(byte));
        data->setText(text);
    } else {
        data->setText(QString::fromLatin1(chosen.toHex(' ').toUpper()));
    }
    QApplication::clipboard()->setMimeData(data);
}

void HexEditor::cut() {
    if (readOnly_ || !hasSelection()) return;
    copy();
    replaceBytes(selectionStart(), selectionLength(), QByteArray(), tr("Cut"));
}

void HexEditor::paste() {
    if (readOnly_) return;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr) return;
    QByteArray pasted;
    if (data->hasFormat(QLatin1String(octetMimeType)))
        pasted = data->data(QLatin1String(octetMimeType));
    else if (!characterColumn_ && readHexBytes(data->text(), &pasted)) {
    } else
        pasted = data->text().toLatin1();
    if (pasted.isEmpty()) return;
    replaceBytes(selectionStart(), selectionLength(), pasted, tr("Paste"));
}

void HexEditor::selectAll() { select(0, bytes_.size()); }

bool HexEditor::find(FindRequestData* request) {
    if (request == nullptr || request->findText.isEmpty() || bytes_.isEmpty()) return false;
    QByteArray pattern;
    const bool asHex = readHexBytes(request->findText, &pattern);
    if (!asHex) pattern = request->findText.toLatin1();
    const bool fold = !asHex && !request->caseSensitive;
    const QByteArray haystack = fold ? bytes_.toLower() : bytes_;
    if (fold) pattern = pattern.toLower();
    int found = -1;
    if (request->searchUp) {
        const int from = selectionStart() - 1;
        found = from >= 0 ? haystack.lastIndexOf(pattern, from) : -1;
        if (found < 0) found = haystack.lastIndexOf(pattern);
    } else {
        const int from = hasSelection() ? selectionStart() + 1 : cursor_;
        found = haystack.indexOf(pattern, from);
        if (found < 0) found = haystack.indexOf(pattern);
    }
    if (found < 0) return false;
    select(found, pattern.size());
    request->foundRect = QRect(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
    return true;
}

// ---- Cells ----

QString HexEditor::hexCell(quint8 byte) { return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper(); }

QString HexEditor::characterCell(quint8 byte) { return environmentTables::hexCharacterCells().at(byte); }

int HexEditor::rowCount() const { return bytes_.size() / BytesPerRow + 1; }

QString HexEditor::rowText(int row) const {
    QString hex;
    QString characters;
    for (int i = 0; i < BytesPerRow; ++i) {
        const int offset = row * BytesPerRow + i;
        if (i > 0) hex += QLatin1Char(' ');
        if (offset < bytes_.size()) {
            hex += hexCell(quint8(bytes_.at(offset)));
            characters += characterCell(quint8(bytes_.at(offset)));
        } else {
            hex += QLatin1String("  ");
        }
    }
    return QStringLiteral("%1").arg(row * BytesPerRow, 8, 16, QLatin1Char('0')).toUpper() + QLatin1String("  ") +
           hex + QLatin1String("  ") + characters;
}

// ---- Go to Offset ----

bool HexEditor::parseOffset(const QString& text, int* offset) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong value = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = t.mid(2);
        if (digits.isEmpty()) return false;
        for (QChar c : digits)
            if (!isxdigit(c.toLatin1()) || c.unicode() > 0x7F) return false;
        value = digits.toLongLong(&ok, 16);
    } else {
        for (QChar c : t)
            if (!c.isDigit() || c.unicode() > 0x7F) return false;
        value = t.toLongLong(&ok, 10);
    }
    if (!ok || value < 0 || value > 0x7FFFFFFF) return false;
    *offset = int(value);
    return true;
}

bool HexEditor::goToOffset(const QString& text) {
    int offset = 0;
    if (!parseOffset(text, &offset)) return false;
    setCursorOffset(offset);
    return true;
}

void HexEditor::showGoToOffsetDialog() {
    bool ok = false;
    const QString text =
        PromptService::text(this, tr("Go to Offset"),
                            tr("Offset (0-%1, decimal or 0x hexadecimal):").arg(bytes_.size()),
                            QLatin1String("0x") + QString::number(cursor_, 16).toUpper(),
                            &ok);
    if (!ok) return;
    if (!goToOffset(text))
        PromptService::warning(this, tr("Go to Offset"), tr("'%1' is not an offset.").arg(text));
    view_->setFocus();
}

// ---- The encoding viewer ----

QColor HexEditor::styleColor(int style) {
    switch (style) {
    case 1: return QColor(0xC8, 0xDC, 0xFF);   // tag
    case 2: return QColor(0xC8, 0xF0, 0xC8);   // length
    case 3: return QColor(0xFF, 0xF0, 0xB4);   // value or octets
    case 4: return QColor(0xE6, 0xC8, 0xFF);   // end-of-contents
    case 5: return QColor(0xFF, 0xD2, 0xD2);   // unused bits
    case 6: return QColor(0xFF, 0xF0, 0xB4);   // PER content
    case 7: return QColor(0xC8, 0xDC, 0xFF);   // PER control field or group
    case 8: return QColor(0xFF, 0xC8, 0x96);   // unknown extension additions
    case 9:                                    // start tag
    case 10:                                   // end tag
    case 11: return QColor(0xC8, 0xDC, 0xFF);  // empty tag
    case 12: return QColor(0xDC, 0xC8, 0xFF);  // attribute
    case 13: return QColor(0xFF, 0xF0, 0xB4);  // XML content
    default: return QColor(0xD7, 0xD7, 0xD7);  // plain
    }
}

void HexEditor::showDetails(Asn1Encoding* encoding, Asn1Project* project, int rule) {
    encoding_ = encoding;
    project_ = project;
    rule_ = rule;
    setBytes(encoding != nullptr ? encoding->bytes() : QByteArray());
    if (ruleBox_ != nullptr) {
        const int index = ruleBox_->findData(rule);
        if (index >= 0) ruleBox_->setCurrentIndex(index);
    }
    updatePanes();
}

bool HexEditor::isPerDetailsMode(int rule) const { return isDetailsPaneShown() && isPerFamily(rule); }

bool HexEditor::isTlvPaneShown() const { return tlvPane_ != nullptr && !tlvPane_->isHidden(); }
bool HexEditor::isDetailsPaneShown() const { return detailsPane_ != nullptr && !detailsPane_->isHidden(); }
QString HexEditor::tlvText() const { return tlvPane_ != nullptr ? tlvPane_->toPlainText() : QString(); }
QString HexEditor::detailsText() const { return detailsPane_ != nullptr ? detailsPane_->toPlainText() : QString(); }

void HexEditor::setTlvPaneShown(bool on) {
    if (tlvBox_ == nullptr) return;
    if (tlvBox_->isChecked() != on) tlvBox_->setChecked(on);  // comes back here through toggled
    if (ApplicationSettings* settings = QuilletApplication::settings()) settings->setEncodingViewerTlv(on);
    updatePanes();
}

void HexEditor::setDetailsPaneShown(bool on) {
    if (detailsBox_ == nullptr) return;
    if (detailsBox_->isChecked() != on) {
        detailsBox_->setChecked(on);
        return;
    }
    if (ApplicationSettings* settings = QuilletApplication::settings()) settings->setEncodingViewerDetails(on);
    updatePanes();
    Q_EMIT printPerModeChanged(on);
}

void HexEditor::updatePanes() {
    if (!encodingViewer_) return;
    const bool tlv = tlvBox_->isChecked() && isBerFamily(rule_);
    const bool details = detailsBox_->isChecked();
    tlvPane_->setHidden(!tlv);
    detailsPane_->setHidden(!details);
    tlvPane_->setPlainText(tlv && encoding_ != nullptr ? printToString(encoding_->bytes(), 0x28) : QString());
    detailsPane_->setExtraSelections({});
    if (details && encoding_ != nullptr)
        detailsPane_->setHtml(detailsHtml(encoding_->perDetailsText()));
    else
        detailsPane_->clear();
}

QString HexEditor::detailsHtml(const QString& listing, int limit) {
    const auto pre = [](const QString& text) { return QStringLiteral("<pre>%1</pre>").arg(text.toHtmlEscaped()); };
    if (listing.size() <= limit) return pre(listing);
    int cut = listing.lastIndexOf(QLatin1Char('\n'), limit - 1);
    if (cut < 0) cut = limit;
    QString html = pre(listing.left(cut));
    for (const QString& line : environmentTables::perDetailsTruncationNote())
        html += QStringLiteral("<br>") + line;
    return html;
}

void HexEditor::selectValueBytes(ValueNode* value) {
    highlights_.clear();
    FieldAnnotation* annotation =
        encoding_ != nullptr && value != nullptr ? encoding_->annotationFor(value) : nullptr;
    if (annotation == nullptr) {
        setCursorOffset(selectionStart());
        return;
    }
    const EncodingPart& part = annotation->rootPart();
    if ((annotation->flags() & FieldAnnotation::Absent) != 0) {
        setCursorOffset(part.startByte);
        return;
    }
    const int end = part.endByte + (part.endBit != 0 ? 1 : 0);
    collectLeaves(part, highlights_);
    select(part.startByte, end - part.startByte);
}

QString HexEditor::levelNumber(ValueNode* node) {
    QStringList parts;
    for (ValueNode* at = node; at != nullptr && at->parent() != nullptr; at = at->parent()) {
        ValueNode* parent = at->parent();
        TypeNode* type = parent->type();
        const PtrList<ValueNode>& siblings = parent->children();
        int number = 1;
        if (type != nullptr && type->isList()) {
            number = siblings.indexOf(at) + 1;
        } else if (type != nullptr && type->kind() != TypeNode::KindChoice && type->kind() != TypeNode::KindOpenType &&
                   !type->isContaining()) {
            // The listing numbers the components that are present, in order.
            for (ValueNode* sibling : siblings) {
                if (sibling == at)
                    break;
                if (sibling != nullptr)
                    ++number;
            }
        }
        if (number <= 0)
            return QString();
        parts.prepend(QString::number(number));
    }
    parts.prepend(QStringLiteral("1"));
    return parts.join(QLatin1Char('.'));
}

// Where the listing's lines of the field numbered `level` lie: [start, end) as characters of
// the listing. The field's first line is the one before the comment lines that carry its
// level number; its last is the one before the next line indented no deeper that opens
// another field (a brace line at the field's own depth belongs to it).
static bool listingStretch(const QString& listing, const QString& level, int* start, int* end) {
    const QStringList lines = listing.split(QLatin1Char('\n'));
    const QString marker = QStringLiteral("--LEVEL NUMBER: ") + level;
    const auto indentOf = [](const QString& line) {
        int n = 0;
        while (n < line.size() && line.at(n) == QLatin1Char(' '))
            ++n;
        return n;
    };
    int found = -1;
    for (int i = 0; i < lines.size() && found < 0; ++i)
        if (lines.at(i).trimmed() == marker)
            found = i;
    if (found < 0)
        return false;
    int first = 0;
    if (level != QLatin1String("1")) {
        const int depth = indentOf(lines.at(found));
        first = found;
        while (first > 0 && lines.at(first - 1).trimmed().startsWith(QLatin1String("--")) &&
               indentOf(lines.at(first - 1)) == depth)
            --first;
        if (first > 0)
            --first;
        // A list or structure opens its brace on the line after its name.
        if (first > 0 && lines.at(first).trimmed() == QLatin1String("{") &&
            indentOf(lines.at(first - 1)) == indentOf(lines.at(first)))
            --first;
    }
    const int depth = indentOf(lines.at(first));
    int last = first + 1;
    for (; last < lines.size(); ++last) {
        const QString& line = lines.at(last);
        const QString text = line.trimmed();
        if (text.isEmpty() || level == QLatin1String("1"))
            continue;
        const int indent = indentOf(line);
        if (indent < depth || (indent == depth && !text.startsWith(QLatin1Char('{')) && !text.startsWith(QLatin1Char('}'))))
            break;
    }
    int offset = 0;
    for (int i = 0; i < first; ++i)
        offset += lines.at(i).size() + 1;
    *start = offset;
    for (int i = first; i < last; ++i)
        offset += lines.at(i).size() + 1;
    *end = qMin(offset, listing.size());
    return true;
}

void HexEditor::selectFieldByPath(const LevelPath& path, bool absent) {
    ValueNode* node = encoding_ != nullptr ? encoding_->rootNode() : nullptr;
    for (int i = 1; node != nullptr && i < path.size(); ++i) {
        const PtrList<ValueNode>& children = node->children();
        const int row = path.at(i);
        node = row >= 0 && row < children.size() ? children[row] : nullptr;
    }
    selectDetailsOf(absent ? nullptr : node);
    if (absent || node == nullptr) {
        highlights_.clear();
        setCursorOffset(selectionStart());
        return;
    }
    selectValueBytes(node);
}

void HexEditor::selectDetailsOf(ValueNode* node) {
    if (detailsPane_ == nullptr)
        return;
    int start = 0;
    int end = 0;
    const QString level = node != nullptr ? levelNumber(node) : QString();
    if (level.isEmpty() || !listingStretch(detailsPane_->toPlainText(), level, &start, &end)) {
        detailsPane_->setExtraSelections({});
        return;
    }
    QTextEdit::ExtraSelection marked;
    marked.cursor = QTextCursor(detailsPane_->document());
    marked.cursor.setPosition(start);
    marked.cursor.setPosition(end, QTextCursor::KeepAnchor);
    marked.format.setBackground(styleColor(3));
    detailsPane_->setExtraSelections({marked});
    // The stretch's first line at the top of the pane.
    QTextCursor cursor(detailsPane_->document());
    cursor.setPosition(start);
    detailsPane_->setTextCursor(cursor);
    QScrollBar* bar = detailsPane_->verticalScrollBar();
    bar->setValue(bar->value() + detailsPane_->cursorRect(cursor).top() - detailsPane_->fontMetrics().descent());
}

QString HexEditor::markedDetailsText() const {
    if (detailsPane_ == nullptr || detailsPane_->extraSelections().isEmpty())
        return QString();
    return detailsPane_->extraSelections().first().cursor.selectedText().replace(QChar::ParagraphSeparator,
                                                                                  QLatin1Char('\n'));
}

void HexEditor::onByteDoubleClicked(int byte) {
    if (encoding_ == nullptr) return;
    FieldAnnotation* annotation = encoding_->annotationAt(byte, 0);
    Q_EMIT encodingDoubleclicked(encoding_, byte, 0, annotation != nullptr ? annotation->key() : QString());
}
