#include "ide/editors/trace_view.h"

#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>

#include "ide/app/prompt_service.h"

TraceView::TraceView(const QString& title, QWidget* parent) : QPlainTextEdit(parent) {
    setWindowTitle(title);
    setObjectName(title);
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    followTimer_ = new QTimer(this);
    followTimer_->setInterval(200);
    connect(followTimer_, &QTimer::timeout, this, &TraceView::readTraceFile);
}

void TraceView::setTraceFile(const QString& path, bool truncate) {
    readTraceFile();
    followTimer_->stop();
    traceFile_.clear();
    offset_ = 0;
    if (path.isEmpty())
        return;
    traceFile_ = path;
    if (truncate) {
        QFile file(path);
        if (file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.close();
    }
    readTraceFile();
    followTimer_->start();
}

void TraceView::readTraceFile() {
    if (traceFile_.isEmpty())
        return;
    // A view stays attached while the project is open: most reads find nothing new, and a look
    // at the size answers them without opening the file.
    const QFileInfo info(traceFile_);
    if (!info.exists() || info.size() == offset_)
        return;
    QFile file(traceFile_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 size = file.size();
    if (size < offset_)
        offset_ = 0;  // emptied behind our back: start again
    if (size == offset_)
        return;
    QString text;
    if (largeFileLimited_ && size - offset_ > kLargeFileLimit) {
        text = tr("[%1 bytes of the trace are not shown here; the file '%2' holds them all.]\n")
                   .arg(size - offset_ - kLargeFileLimit)
                   .arg(traceFile_);
        offset_ = size - kLargeFileLimit;
    }
    if (!file.seek(offset_))
        return;
    const QByteArray bytes = file.read(size - offset_);
    offset_ += bytes.size();
    text += QString::fromLocal8Bit(bytes);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

void TraceView::saveText() {
    const QString path = PromptService::saveFileName(this, tr("Save %1").arg(windowTitle()), QString(),
                                                     tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(toPlainText().toLocal8Bit()) < 0)
        PromptService::warning(this, windowTitle(), tr("Failed to save the file '%1'.").arg(path.toHtmlEscaped()));
}
