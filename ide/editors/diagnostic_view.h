// The message view of the Diagnostic pane: one per open project and one common view. A message
// is plain text, shown as it stands (the view escapes it); the few messages that carry the
// program's own markup come as HTML, their outside parts (file, project and module names)
// escaped by whoever composes them. The lines of an error file are plain text. File positions
// "file(line,col) : " become links, warnings and errors carry a time stamp and errors are red. A view can follow an error file
// that the compiler writes, showing each line as it arrives. Links act only when this program
// wrote them into a view: the view keeps what each of its links stands for.
#pragma once

#include <functional>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QUrl>

class Asn1Project;
class QTimer;

class DiagnosticView : public QTextEdit {
    Q_OBJECT
public:
    // Opens the document that a "view: " link names, in the project the view knows for it
    // (null when none); installed by the main window. True when the document was opened.
    using DocumentOpener = std::function<bool(const QString& path, Asn1Project* project)>;
    static void setDocumentOpener(DocumentOpener opener);

    explicit DiagnosticView(const QString& title, QWidget* parent = nullptr);
    ~DiagnosticView() override;

    void setProject(Asn1Project* project) { project_ = project; }
    Asn1Project* project() const { return project_; }
    // Drops the files remembered for the project (null: for every project).
    void forgetProject(Asn1Project* project);
    // Remembers that a file named in this view belongs to the project.
    void addFileProject(const QString& path, Asn1Project* project);
    Asn1Project* fileProject(const QString& path) const;

    // Appends one message of plain text: severity 1 information, 2 warning ("WARNING: "), 3 error
    // ("ERROR: ", red); with timeStamp the prefix of a warning or error starts with the time
    // "hh:mm:ss: ". Moves to the end and asks for the pane when the severity reaches the pop-up
    // threshold.
    void appendMessage(const QString& text, int severity, bool timeStamp);
    // The same for a message of the program's own markup (outside parts already escaped).
    void appendHtmlMessage(const QString& html, int severity, bool timeStamp);
    // Appends the lines of another view's document (its HTML, as `toHtml` gives it) below the
    // last line, starting a line of their own; nothing for an empty text.
    void appendDocumentHtml(const QString& html);
    // The lowest severity that brings the pane up (2: warnings and errors).
    int popUpThreshold() const { return popUpThreshold_; }
    void setPopUpThreshold(int severity) { popUpThreshold_ = severity; }

    // Shows what the attached error file still held, then attaches the file of the path
    // (emptied first when truncate); a null or empty path attaches none. While a file is
    // attached the view is in use and shows every line appended to it.
    void setErrorFile(const QString& path, bool truncate);
    const QString& errorFile() const { return errorFile_; }
    bool isInUse() const { return !errorFile_.isEmpty(); }
    // Shows the complete lines added to the attached file since the last read.
    void readErrorFile();

    // Appends a message with one action link of this program: before, the link showing
    // shownText, after (all three outside text, escaped). The target is what the link does:
    // one of the link prefixes followed by what it names, or a "mailto:" address.
    void appendLinkMessage(const QString& before, const QString& target, const QString& shownText,
                           const QString& after, int severity, bool timeStamp);

    // Handles the mail, launch, view and export links that this program wrote into a view;
    // false for every other link (a file position is left to the caller).
    bool openLink(const QUrl& url);
    // Moves the text cursor to the end of its line, keeping the anchor.
    void selectToEndOfLine();
    // The plain lines shown.
    QStringList lines() const;

public Q_SLOTS:
    // Writes the shown text to a file the user chooses.
    void saveText();

Q_SIGNALS:
    // A double click on a line, with the line's text.
    void lineDoubleClicked(const QString& line);
    // A click on a link this program wrote; a file position arrives as its message text.
    void anchorClicked(const QUrl& url);
    // A message reached the pop-up threshold.
    void popUpRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // The HTML of one message with its file position or exported name as a link.
    QString lineHtml(const QString& html);
    // A link this view writes: its key goes into the HTML, the target it stands for is kept.
    QString linkHtml(const QString& target, const QString& shownHtml);
    void appendHtmlLine(const QString& html);
    // Appends the line, red for an error, and asks for the pane at the threshold.
    void appendLine(QString html, int severity);
    void appendFileLine(const QString& line);
    bool launch(const QString& kind, const QString& program, const QStringList& arguments,
                const QString& workingDirectory);
    void reportLinkFailure(const QString& text);

    Asn1Project* project_ = nullptr;
    QHash<QString, Asn1Project*> fileProjects_;
    int popUpThreshold_ = 2;
    QString errorFile_;
    qint64 errorFileOffset_ = 0;
    QTimer* followTimer_ = nullptr;
    QString pressedAnchor_;
};
