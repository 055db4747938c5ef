// The cell editors of open-type values and of contents-constrained (CONTAINING) values. Both
// take value notation in their line, as every cell editor does, and a button that reads the
// contents from an encoding file: the add-file dialog in its "Open Encoding File" mode chooses
// the file, its format, its rule and (for an open type) the PDU type, and the decoded contents
// become the line's value notation, which the delegate hands on as one undoable edit.
#pragma once

#include "ide/valueeditor/cell_editors.h"

class QToolButton;
class TypeNode;
class ValueNode;

class ContentsGroupEditor : public CellEditor {
    Q_OBJECT
public:
    // `value` is the row's value (may be null); the editor reads it only to start the file's
    // contents from a copy of it and never changes it.
    ContentsGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent = nullptr);
    QToolButton* openFileButton() const { return button_; }
    // The text of the last failed file choice (empty after a success or a cancel).
    const QString& lastError() const { return error_; }

    // The value notation of an open-type or contents-constrained value on one line, as the
    // notation reader takes it back: "CONTAINING value" for decoded contents, the octets as
    // 'hex'H otherwise; for an open type "OCTET STRING : 'hex'H" or the decoded value's form.
    // Null for another kind of value.
    static QString contentsNotation(ValueNode* value);
    static bool holdsContents(TypeNode* type);

public Q_SLOTS:
    // Runs the dialog; on success the line holds the new contents and the value is committed.
    void openEncodingFile();

private:
    TypeNode* type_;
    ValueNode* value_;
    QToolButton* button_;
    QString error_;
};

class OpenTypeGroupEditor : public ContentsGroupEditor {
    Q_OBJECT
public:
    OpenTypeGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent = nullptr);
};

class ContainedTypeGroupEditor : public ContentsGroupEditor {
    Q_OBJECT
public:
    ContainedTypeGroupEditor(TypeNode* type, ValueNode* value, QWidget* parent = nullptr);
};
