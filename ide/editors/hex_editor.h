// The hex editor: a document's bytes in three columns (offset, hexadecimal bytes, characters)
// with a cursor, a selection, an undo stack, the clipboard, search and Go to Offset. In its
// encoding-viewer form (inside the value editor) it shows one encoded message read-only, with a
// TLV listing pane for the BER family and a details pane holding the message's TLV or PER field
// listing, and it selects the bytes of a field in the colours of their parts.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>

#include "ide/app/level_path.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/document_view.h"


class Asn1Project;
class HexView;
class QCheckBox;
class QComboBox;
class QSplitter;
class QTextEdit;
class QUndoStack;
class ValueNode;

class HexEditor : public DocumentView {
    Q_OBJECT
public:
    // Bytes shown per row.
    static constexpr int BytesPerRow = 16;
    // The largest details text shown whole; a longer one is cut at the last line end before it
    // and the truncation note follows.
    static constexpr int DetailsTextLimit = 200000;

    // One stretch of bytes [start, end) painted in the colours of an encoding-part style.
    struct Highlight {
        int start = 0;
        int end = 0;
        int style = 0;
    };

    // With `encodingViewer` the editor is the value editor's read-only encoding viewer.
    explicit HexEditor(QWidget* parent = nullptr, bool encodingViewer = false);
    ~HexEditor() override;

    bool isEncodingViewer() const { return encodingViewer_; }
    QString viewName() const override;

    void load(Document* document) override;
    bool save(QString& error) override;
    void markSaved() override;
    bool isModified() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool canPaste() const override;
    bool canCopy() const override;
    bool canEdit() const override;

    // ---- Bytes, cursor and selection ----
    const QByteArray& bytes() const { return bytes_; }
    // Shows new bytes: the undo stack, the cursor and the selection start afresh.
    void setBytes(const QByteArray& bytes);
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // The cursor lies on a byte (or after the last one); with `extend` the selection grows from
    // its anchor to the new place instead of being dropped.
    int cursorOffset() const { return cursor_; }
    void setCursorOffset(int offset, bool extend = false);
    // The selection [start, start + length); a length of 0 drops it.
    void select(int start, int length);
    bool hasSelection() const { return selectionLength() > 0; }
    // The info panel's place: the selection's start and length, or the cursor and 0.
    int selectionStart() const;
    int selectionLength() const;
    // The info panel's texts: "Offset: 0x" and 8 upper-case hexadecimal digits, "Length: " and
    // the length right-aligned in 2 characters.
    QString offsetText() const;
    QString lengthText() const;
    // The cursor edits the character column (typed characters) rather than the hex column.
    bool isInCharacterColumn() const { return characterColumn_; }
    void setInCharacterColumn(bool on) { characterColumn_ = on; }
    // The next hex digit typed changes the low half of the cursor's byte.
    bool isAtLowNibble() const { return lowNibble_; }

    // ---- Editing (each one step of the undo stack) ----
    // Types a key's text: in the hex column a hex digit overwrites the half byte at the cursor,
    // in the character column a character from 32 to 126 overwrites the byte; other text is
    // ignored. False when nothing changed.
    bool typeText(const QString& text);
    // Replaces `count` bytes at `offset` by `with` (removing and inserting as the sizes say).
    void replaceBytes(int offset, int count, const QByteArray& with, const QString& actionText);
    QUndoStack* undoStack() const { return undoStack_; }

    // ---- Cells ----
    // Two upper-case hexadecimal digits, and the character column's cell of a byte.
    static QString hexCell(quint8 byte);
    static QString characterCell(quint8 byte);
    // The text of one row as the view paints it: offset, bytes and characters.
    QString rowText(int row) const;
    int rowCount() const;

    // ---- Go to Offset ----
    // A decimal offset or "0x" and hexadecimal digits (surrounding blanks allowed); false for
    // anything else or a negative offset.
    static bool parseOffset(const QString& text, int* offset);
    // Moves the cursor to the offset named by the text (clamped to the end); false when the
    // text names none.
    bool goToOffset(const QString& text);

    // ---- The encoding viewer ----
    // Shows the encoding (none: empty) in the rule; the TLV pane gets its listing for the BER
    // family and the details pane the message's whole listing.
    void showDetails(Asn1Encoding* encoding, Asn1Project* project, int rule);
    Asn1Encoding* encoding() const { return encoding_; }
    int rule() const { return rule_; }
    // The details pane is shown and the rule is aligned or unaligned PER.
    bool isPerDetailsMode(int rule) const;
    // Selects the bytes of the value's field in the shown encoding, each part in its style's
    // colours; no value or no field clears the selection.
    void selectValueBytes(ValueNode* value);
    // Selects the field whose value sits at the row path below the encoding's root (the first
    // row standing for the PDU itself); an absent field selects nothing but keeps the cursor at
    // its place.
    // In the PER details mode the field's lines of the details listing are marked too.
    void selectFieldByPath(const LevelPath& path, bool absent);
    // Marks the lines of the details listing that describe the value's field (found by its
    // level number) and scrolls them into view; no value or no such lines clear the mark.
    void selectDetailsOf(ValueNode* value);
    // The text of the marked lines of the details listing (empty when none are marked).
    QString markedDetailsText() const;
    // The field's level number in the PER details listing: "1" for the PDU, then per level
    // the position among the components present (SET, SEQUENCE), the element's position
    // (SET OF, SEQUENCE OF) or 1 (the chosen alternative, an open type's or a contained value).
    static QString levelNumber(ValueNode* value);
    const QList<Highlight>& highlights() const { return highlights_; }
    // The background colour of an encoding-part style.
    static QColor styleColor(int style);
    // The panes and their texts.
    bool isTlvPaneShown() const;
    bool isDetailsPaneShown() const;
    QString tlvText() const;
    QString detailsText() const;
    QTextEdit* tlvPane() const { return tlvPane_; }
    QTextEdit* detailsPane() const { return detailsPane_; }
    // The details pane's HTML for a listing: the listing itself, or, when it is longer than
    // `limit`, its lines up to the last line end within the limit, then the truncation note.
    static QString detailsHtml(const QString& listing, int limit = DetailsTextLimit);

Q_SIGNALS:
    // The viewer's rule box changed.
    void encodingRuleChanged(EncodingRule rule);
    // The details pane was switched on or off.
    void printPerModeChanged(bool on);
    // A byte of the shown encoding was double-clicked: the field's record key there.
    void encodingDoubleclicked(Asn1Encoding* encoding, int byte, int bit, QString levelPath);

public Q_SLOTS:
    void undo() override;
    void redo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void reload() override;
    void selectAll() override;
    // Searches for the text as hexadecimal bytes when it reads as such (blanks allowed),
    // otherwise as characters; from the cursor, downwards or upwards, wrapping once.
    bool find(FindRequestData* request) override;
    // Asks for an offset ("Go to Offset") and moves there.
    void showGoToOffsetDialog();
    void setTlvPaneShown(bool on);
    void setDetailsPaneShown(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class HexView;
    friend class HexReplaceCommand;
    // Applies a replacement without the undo stack (the commands call this).
    void applyReplacement(int offset, int count, const QByteArray& with, int cursorAfter);
    void cursorMoved();
    void updatePanes();
    void onByteDoubleClicked(int byte);

    bool encodingViewer_;
    bool readOnly_ = false;
    bool forwardingKey_ = false;
    QByteArray bytes_;
    int cursor_ = 0;
    int anchor_ = 0;
    bool lowNibble_ = false;
    bool characterColumn_ = false;
    QUndoStack* undoStack_;
    HexView* view_;
    // The encoding viewer's parts.
    Asn1Encoding* encoding_ = nullptr;
    Asn1Project* project_ = nullptr;
    int rule_ = RuleBer;
    QList<Highlight> highlights_;
    QComboBox* ruleBox_ = nullptr;
    QCheckBox* tlvBox_ = nullptr;
    QCheckBox* detailsBox_ = nullptr;
    QSplitter* splitter_ = nullptr;
    QTextEdit* tlvPane_ = nullptr;
    QTextEdit* detailsPane_ = nullptr;
};

Q_DECLARE_METATYPE(EncodingRule)
Q_DECLARE_METATYPE(Asn1Encoding*)
