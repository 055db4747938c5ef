// The cell editors of the value tree. Each exchanges its value with the delegate as ASN.1 value
// notation text in a QVariant. `CellEditor` is the inline line edit, or an editable combo box
// over it when the row offers a list of values (the identifiers of an ENUMERATED type, TRUE and
// FALSE); `SimpleExternalEditor`
// adds a "..." button that opens the text in a dialog of its own; `OidIriCellEditor` takes an
// OID-IRI with its slashes.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class ValueEditor;

class AbstractCellEditor : public QWidget {
    Q_OBJECT
public:
    explicit AbstractCellEditor(QWidget* parent = nullptr);
    virtual QVariant value() const = 0;
    virtual void setValue(const QVariant& value) = 0;
    void setValueEditor(ValueEditor* editor) { editor_ = editor; }
    ValueEditor* valueEditor() const { return editor_; }
    bool showsValueList() const { return showsList_; }
    void setShowsValueList(bool on) { showsList_ = on; }
    QHBoxLayout* horizontalLayout() const { return layout_; }
    QToolButton* resetButton() const { return reset_; }

Q_SIGNALS:
    void changed();
    // The editor's value is complete (a value chosen from its list, contents read from a
    // file): it is to be handed on and the editor closed.
    void editingFinished();

private:
    QHBoxLayout* layout_;
    QToolButton* reset_;
    ValueEditor* editor_ = nullptr;
    bool showsList_ = false;
};

// One offered value: the text the list shows and the value notation it stands for.
using ValueChoice = QPair<QString, QString>;

class CellEditor : public AbstractCellEditor {
    Q_OBJECT
public:
    explicit CellEditor(QWidget* parent = nullptr);
    // The list's value of the text it shows, else the text as typed.
    QVariant value() const override;
    void setValue(const QVariant& value) override;
    QLineEdit* lineEdit() const { return line_; }
    // When the editor may show a list (`showsValueList`), an editable combo box takes the line
    // edit's place, with the line edit as its edit field; choosing an entry finishes the edit.
    // Nothing for an empty list.
    void setValueList(const QList<ValueChoice>& values);
    // Null until a list was given.
    QComboBox* comboBox() const { return combo_; }

private:
    QLineEdit* line_;
    QComboBox* combo_ = nullptr;
};

// The dialog of an external editor: the value text in a plain-text box with OK and Cancel.
class ExternalEditorDialog : public QDialog {
    Q_OBJECT
public:
    explicit ExternalEditorDialog(const QString& title, QWidget* parent = nullptr);
    QString text() const;
    void setText(const QString& text);
    QPlainTextEdit* textEdit() const { return edit_; }

private:
    QPlainTextEdit* edit_;
};

// A line edit with a "..." button; the button opens the value in `ExternalEditorDialog`, and
// OK there writes the dialog's text back into the line.
class ExternalCellEditor : public CellEditor {
    Q_OBJECT
public:
    explicit ExternalCellEditor(QWidget* parent = nullptr);
    QToolButton* externalButton() const { return button_; }

public Q_SLOTS:
    void openExternalEditor();

protected:
    virtual QString dialogTitle() const;

private:
    QToolButton* button_;
};

// The character-string and ISO 8601 time values: the text in the line and in a dialog.
class SimpleExternalEditor : public ExternalCellEditor {
    Q_OBJECT
public:
    explicit SimpleExternalEditor(int kind, QWidget* parent = nullptr);
    int kind() const { return kind_; }

    // String and time cell editors
    // The setter shows a quoted text without its quotes (other texts as they are); the getter
    // quotes the line again unless the value it was given had no quotes.
    QVariant value() const override;
    void setValue(const QVariant& value) override;

private:
    int kind_;
    bool unquoted_ = false;
};

// An OID-IRI value: the line holds the IRI between quotes, which the editor adds when missing.
class OidIriCellEditor : public CellEditor {
    Q_OBJECT
public:
    explicit OidIriCellEditor(QWidget* parent = nullptr);
    QVariant value() const override;
};
