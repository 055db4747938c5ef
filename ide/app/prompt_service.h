// Every message box, question and file choice of the environment goes through here. In the
// program the prompt service shows the Qt dialog; tests queue the answers and read back the
// prompts that were asked; a child process run by a test takes its answers from the script file
// named by QUILLET_PROMPT_SCRIPT (one answer per line) and writes each prompt to standard error.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QWidget;

// One prompt as it was asked.
struct PromptRecord {
    enum Kind { Information, Warning, Critical, Question, OpenFile, OpenFiles, SaveFile, Directory, Integer };
    Kind kind = Information;
    QString title;
    QString text;
    QString details;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The buttons added after the standard ones and the check box below the text, if any.
    QStringList addedButtons;
    QString checkBoxText;
};

// What a box of `PromptService::ask` shows beyond title, text and standard buttons.
struct PromptOptions {
    // Buttons (accept role) added after the standard ones, by their texts.
    QStringList addedButtons;
    // A check box below the text (none when empty), unchecked at first; its state after the
    // box closed goes to *checkBoxChecked.
    QString checkBoxText;
    bool* checkBoxChecked = nullptr;
    // Shown below the text in the box's smaller informative line.
    QString informativeText;
};

class PromptService {
public:
    // Message boxes: the button the user pressed (the queued or scripted answer in tests; the
    // default button, else the first of `buttons`, when a test queued nothing).
    static QMessageBox::StandardButton message(PromptRecord::Kind kind, QWidget* parent, const QString& title,
                                               const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                               const QString& details = QString());
    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                      QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // A message box with added buttons or a check box: the name of the standard button pressed
    // ("Cancel", "Yes", ...) or the text of the added button pressed. A scripted answer names
    // either; followed by " [x]" it also ticks the check box. In the record the informative
    // text follows the text after an empty line.
    static QString ask(PromptRecord::Kind kind, QWidget* parent, const QString& title, const QString& text,
                       QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton,
                       const PromptOptions& options);

    // File choices: the chosen path(s), empty when cancelled.
    static QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                QString* selectedFilter = nullptr, bool qtDialog = false);
    static QStringList openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                     const QString& filter, QString* selectedFilter = nullptr, bool qtDialog = false);
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                QString* selectedFilter = nullptr, bool qtDialog = false);
    static QString existingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                     bool qtDialog = false);

    // A whole number between minimum and maximum, starting at value; *ok false (and value
    // returned) when cancelled. A scripted answer is the number in decimal; anything else, or
    // a number out of range, cancels.
    static int integer(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
                       int maximum, bool* ok);

    // The scripted mode of tests: no dialog is shown; each prompt takes the next queued answer
    // (a button name such as "Ok", "Cancel", "Yes", "No", or a path for a file choice) and is
    // recorded. Answers are consumed in order; with none left, message boxes answer their
    // default button and file choices cancel.
    static void setScripted(bool scripted);
    static bool isScripted();
    static void queueAnswer(const QString& answer);
    static QList<PromptRecord> asked();
    static void clear();
};
