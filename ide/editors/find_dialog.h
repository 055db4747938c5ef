// The Find and Replace dialog: a modeless dialog with the text to find and its replacement
// (editable combo boxes that remember the texts searched for), the case, whole-word and
// direction options, and the Find Next, Replace, Replace All and Close buttons. Each button
// sends one new request through `find`; the receiver owns the record and deletes it.
#pragma once

#include <QDialog>
#include <QRect>

class QCheckBox;
class QComboBox;
class QPushButton;
struct FindRequestData;

class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QComboBox* findTextBox() const { return findText_; }
    QComboBox* replaceTextBox() const { return replaceText_; }
    QCheckBox* caseSensitiveBox() const { return caseSensitive_; }
    QCheckBox* wholeWordsBox() const { return wholeWords_; }
    QCheckBox* searchUpBox() const { return searchUp_; }
    QPushButton* findNextButton() const { return findNext_; }
    QPushButton* replaceButton() const { return replace_; }
    QPushButton* replaceAllButton() const { return replaceAll_; }

    // Enables the replacement text and the two replace buttons (off for a read-only view).
    void setReplaceEnabled(bool enabled);
    bool isReplaceEnabled() const;
    // Moves out of the way of the found text (global coordinates): when the rectangle is valid
    // and overlaps the dialog's frame, the dialog keeps its x and goes to 5 pixels below it,
    // or 5 pixels above it when below would pass the bottom of the primary screen.
    void moveAwayFrom(const QRect& found);
    // The request the dialog's fields make for the kind.
    FindRequestData* makeRequest(int kind);

Q_SIGNALS:
    void find(FindRequestData* request);

public Q_SLOTS:
    // Shows the dialog (placed at the top right of its parent window the first time), raises
    // it and selects the find text.
    void show();

private Q_SLOTS:
    void onFindNext();
    void onReplace();
    void onReplaceAll();
    void updateButtons();

private:
    void send(int kind);
    static void remember(QComboBox* box);

    QComboBox* findText_;
    QComboBox* replaceText_;
    QCheckBox* caseSensitive_;
    QCheckBox* wholeWords_;
    QCheckBox* searchUp_;
    QPushButton* findNext_;
    QPushButton* replace_;
    QPushButton* replaceAll_;
    bool replaceEnabled_ = true;
    bool placed_ = false;
};
