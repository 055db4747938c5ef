// The view of the Trace pane: the run-time's trace output of one project (or the common view of
// none). A view follows the trace file it is attached to, showing what the run-time appends.
// With the large-file limit on, a read that would add more than `kLargeFileLimit` bytes shows
// only the last `kLargeFileLimit` bytes of it, after a line that says what was left out.
#pragma once

#include <QPlainTextEdit>
#include <QString>

class QTimer;

class TraceView : public QPlainTextEdit {
    Q_OBJECT
public:
    // 4 MiB: a trace this long is read from its file, not from the pane.
    static constexpr qint64 kLargeFileLimit = 4 * 1024 * 1024;

    explicit TraceView(const QString& title, QWidget* parent = nullptr);

    // Shows what the attached file still held, then attaches the file of the path (emptied
    // first when truncate) and shows what it holds; a null or empty path attaches none.
    void setTraceFile(const QString& path, bool truncate);
    const QString& traceFile() const { return traceFile_; }
    // Shows what was appended to the attached file since the last read.
    void readTraceFile();

    bool isInUse() const { return inUse_; }
    void setInUse(bool inUse) { inUse_ = inUse; }
    bool isLargeFileLimited() const { return largeFileLimited_; }
    void setLargeFileLimited(bool limited) { largeFileLimited_ = limited; }

public Q_SLOTS:
    // Writes the shown text to a file the user chooses.
    void saveText();

private:
    QString traceFile_;
    qint64 offset_ = 0;
    bool inUse_ = false;
    bool largeFileLimited_ = false;
    QTimer* followTimer_ = nullptr;
};
