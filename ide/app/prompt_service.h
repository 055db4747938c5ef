// Every message box, question and file choice of the environment goes through here. In the
// program the prompt service shows the Qt dialog; tests queue the answers and read back the
// prompts that were asked; a child process run by a test takes its answers from the script file
// named by QUILLET_PROMPT_SCRIPT (one answer per line) and writes each prompt to standard error.
#pragma once

#include <functional>

#include <QFileDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

// One prompt as it was asked.
struct PromptRecord {
    enum Kind { Information, Warning, Critical, Question, OpenFile, OpenFiles, SaveFile, Directory, Integer, Text };
    Kind kind = Information;
    QString title;
    QString text;
    QString details;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // A box run through execBox: the texts of its buttons that are not standard ones.
    QStringList customButtons;
    // A file choice: its filter, start folder (also in `text`) and Qt's dialog options.
    QString filter;
    QString directory;
    QFileDialog::Options options;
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
    // A line of text, starting with value; *ok false (and value returned) when cancelled. A
    // scripted answer is the text itself.
    static QString text(QWidget* parent, const QString& title, const QString& label, const QString& value,
                        bool* ok);

    // Runs a message box made by the caller (custom buttons, check boxes, details): the button
    // that closed it (null when it was closed without one) and, in *result, what exec gave. In
    // scripted mode the box is not shown: the answer names a standard button ("Yes") or the
    // text of another button ("Overwrite"), optionally followed by "+checked", which ticks the
    // box's check boxes first; without an answer the default button, else the escape button,
    // else the first button closes it.
    static QAbstractButton* execBox(QMessageBox& box, int* result = nullptr);

    // A file choice with Qt's dialog options: the chosen paths (one for the open-file, save and
    // folder kinds), empty when cancelled. A scripted answer is a path ('|' between several
    // paths), optionally followed by a tab and the chosen filter entry; without one the
    // filter's first entry counts as chosen.
    static QStringList fileChoice(PromptRecord::Kind kind, QWidget* parent, const QString& caption,
                                  const QString& dir, const QString& filter, QString* selectedFilter,
                                  QFileDialog::Options options);

    // The scripted mode of tests: no dialog is shown; each prompt takes the next queued answer
    // (a button name such as "Ok", "Cancel", "Yes", "No", or a path for a file choice) and is
    // recorded. Answers are consumed in order; with none left, message boxes answer their
    // default button and file choices cancel.
    static void setScripted(bool scripted);
    static bool isScripted();
    static void queueAnswer(const QString& answer);
    // Runs `seen` with each prompt as it is asked in scripted mode, before the answer is given:
    // a test looks at the program's state while the question stands. Cleared by `clear`.
    static void onAsked(const std::function<void(const PromptRecord&)>& seen);
    static QList<PromptRecord> asked();
    static void clear();
};
