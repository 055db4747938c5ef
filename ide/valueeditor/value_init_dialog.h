// The value initialisation dialog: a two-column tree of ASN.1 type properties in which the user
// sets every field of the run-time's value-initialisation record (the values that new messages,
// added OPTIONAL components and new list elements are filled with). The dialog exchanges the
// record as the 39-entry option vector: entries 1 to 25 are words 1 to 25, entry 26 + k is flag
// bit k of word 0, entry 0 is a marker (the flag word when the vector was filled from a record,
// 1 after `values` wrote something new into it). The preferences dialog runs it; nothing of it
// outlives one opening but the expanded rows and the geometry it stores.
//
// Also here: the two small spin boxes of the tree, for one octet and for one character.
#pragma once

#include <QDialog>
#include <QSpinBox>
#include <QVector>

class ApplicationSettings;
class QAbstractButton;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QRegularExpressionValidator;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;
struct VyrValueInitOptions;

// An octet in two upper-case hexadecimal digits ("0A"); typed digits of either case are read
// as a base-16 number, and only two of them make a complete entry.
class HexSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit HexSpinBox(QWidget* parent = nullptr);
    ~HexSpinBox() override;
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    QRegularExpressionValidator* validator_;  // Owned (a child).
};

// A character code shown as the character itself; the range runs from the first to the second
// character (their codes as signed 8-bit values), and a typed character gives its Latin-1 code.
class SingleCharSpinBox : public QSpinBox {
    Q_OBJECT
public:
    SingleCharSpinBox(QWidget* parent, char minimum, char maximum);
    ~SingleCharSpinBox() override;
    QValidator::State validate(QString& text, int& pos) const override;
    int valueFromText(const QString& text) const override;
    QString textFromValue(int value) const override;

private:
    QRegularExpressionValidator* validator_;  // Owned (a child).
};

class ValueInitDialog : public QDialog {
    Q_OBJECT
public:
    // The entries of the option vector and the rows of the tree.
    static constexpr int OptionCount = 39;
    static constexpr int RowCount = 47;
    static constexpr int FirstFlagEntry = 26;

    // Builds the form and restores the geometry; the values are loaded by `setValues`. The
    // settings come from `store`, else from the application's store.
    explicit ValueInitDialog(QWidget* parent, ApplicationSettings* store = nullptr);
    ~ValueInitDialog() override;

    // Sets every row from the vector. An empty vector is first filled with the built-in
    // defaults (`builtInDefaults`) or with the application's current record.
    void setValues(QVector<int>& values, bool builtInDefaults);
    // Writes every row's choice into the vector (39 zeros first when it is empty); entry 0
    // becomes 1 when a row's value differs from what its entry held.
    void values(QVector<int>& values) const;
    // Stores the expanded rows (-1 alone when none is) and the geometry.
    void saveState();

    // The record as an option vector, entry 0 holding the flag word.
    static QVector<int> optionVector(const VyrValueInitOptions& record);
    // The application's current record: the one the application installed, else the one the
    // store holds (the built-in one when it holds none).
    static VyrValueInitOptions currentOptions(ApplicationSettings* store);

    QTreeWidget* treeWidget() const { return tree_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }
    // The row of a pre-order number (0 to 46) and the editor in its column 1 (null for rows
    // without one).
    QTreeWidgetItem* row(int number) const { return rows_.value(number, nullptr); }
    QWidget* editor(int number) const;
    // The header's column-1 size while OID-IRI is closed and while it is open.
    int initialSectionSize() const { return initialSectionSize_; }
    int wideSectionSize() const { return wideSectionSize_; }

private Q_SLOTS:
    void onButtonClicked(QAbstractButton* button);
    void onItemChanged(QTreeWidgetItem* item, int column);
    void onItemCollapsed(QTreeWidgetItem* item);
    void onItemExpanded(QTreeWidgetItem* item);
    void onResetToCurrentDate();
    void onResetToCurrentTime();
    void onIriComboBoxCurrentIndexChanged(const QString& text);
    void onMaxIntValueChanged(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildRows();
    void applyTexts();
    QWidget* withResetButton(QWidget* editor, const QString& toolTip, void (ValueInitDialog::*slot)());
    // One row's value, read from its editor or check box.
    int rowValue(int number) const;
    void setRowValue(int number, const QVector<int>& values);

    ApplicationSettings* store_;  // Not owned.
    QLabel* label_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QDialogButtonBox* buttonBox_ = nullptr;
    QVector<QTreeWidgetItem*> rows_;  // Owned by the tree.
    QVector<QWidget*> editors_;       // Owned by the tree; the spin box or combo box of a row.
    QSpinBox* lowerBoundSpinBox_ = nullptr;
    QDateEdit* dateEdit_ = nullptr;
    QTimeEdit* timeEdit_ = nullptr;
    int initialSectionSize_ = 120;
    int wideSectionSize_ = 120;
};
