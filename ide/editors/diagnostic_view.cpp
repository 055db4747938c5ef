#include "ide/editors/diagnostic_view.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTime>
#include <QTimer>

#include "ide/app/environment_tables.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/editors/output_links.h"

namespace {
DiagnosticView::DocumentOpener g_opener;

// A file position of a message: "file(line) : " or "file(line,col) : ".
const QRegularExpression& filePositionPattern() {
    static const QRegularExpression pattern(QStringLiteral("([^(]+)\\(([0-9]+)(,([0-9]+))?\\) : "));
    return pattern;
}
// The report of a finished export, whose quoted name opens what was exported.
const QRegularExpression& exportPattern() {
    static const QRegularExpression pattern(QStringLiteral("^.*: Exported to the .* '(.*)'\\..*$"));
    return pattern;
}
// The message code of a compiler line; E and S are errors.
const QRegularExpression& compilerCodePattern() {
    static const QRegularExpression pattern(QStringLiteral("\\b[ACL][0-9]{4}([IWES]):"));
    return pattern;
}

QString escaped(const QString& text) {
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

// The text of an escaped piece without markup, every blank kept (a document fragment would
// fold them).
QString plainText(QString html) {
    html.replace(QLatin1String("&lt;"), QLatin1String("<"));
    html.replace(QLatin1String("&gt;"), QLatin1String(">"));
    html.replace(QLatin1String("&quot;"), QLatin1String("\""));
    html.replace(QLatin1String("&#39;"), QLatin1String("'"));
    html.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return html;
}

QString redHtml(const QString& html) { return QStringLiteral("<span style=\"color:#ff0000;\">%1</span>").arg(html); }

// Cuts the line breaks at the end of a message.
QString withoutTrailingBreaks(QString text) {
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}
}  // namespace

void DiagnosticView::setDocumentOpener(DocumentOpener opener) { g_opener = std::move(opener); }

DiagnosticView::DiagnosticView(const QString& title, QWidget* parent) : QTextEdit(parent) {
    setWindowTitle(title);
    setObjectName(title);
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setAcceptRichText(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    followTimer_ = new QTimer(this);
    followTimer_->setInterval(200);
    connect(followTimer_, &QTimer::timeout, this, &DiagnosticView::readErrorFile);
}

DiagnosticView::~DiagnosticView() = default;

void DiagnosticView::forgetProject(Asn1Project* project) {
    if (project == nullptr) {
        fileProjects_.clear();
        return;
    }
    for (auto it = fileProjects_.begin(); it != fileProjects_.end();) {
        if (it.value() == project)
            it = fileProjects_.erase(it);
        else
            ++it;
    }
}

void DiagnosticView::addFileProject(const QString& path, Asn1Project* project) {
    fileProjects_.insert(QFileInfo(path).absoluteFilePath(), project);
}

Asn1Project* DiagnosticView::fileProject(const QString& path) const {
    return fileProjects_.value(QFileInfo(path).absoluteFilePath(), nullptr);
}

QString DiagnosticView::linkHtml(const QString& target, const QString& shownHtml) {
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(outputLinks::registerLink(target), shownHtml);
}

QString DiagnosticView::lineHtml(const QString& html) {
    // A file position or an exported name becomes a link only where it is plain text (no markup
    // inside it); the link's target is that text with its character references resolved.
    const QRegularExpressionMatch position = filePositionPattern().match(html);
    if (position.hasMatch() && !position.captured(0).contains(QLatin1Char('<')) &&
        !position.captured(0).contains(QLatin1Char('>'))) {
        const QString shown = position.captured(0);
        return html.left(position.capturedStart(0)) +
               linkHtml(outputLinks::filePositionTarget(plainText(shown)), shown) + html.mid(position.capturedEnd(0));
    }
    const QRegularExpressionMatch exported = exportPattern().match(html);
    if (exported.hasMatch() && !exported.captured(1).isEmpty() && !exported.captured(1).contains(QLatin1Char('<'))) {
        const QString shown = exported.captured(1);
        const QString name = plainText(shown);
        // A name with a question mark is an environment variable and a project file for a
        // development environment; any other name is the file that was written.
        const QString target = name.contains(QLatin1Char('?')) ? environmentTables::launchSysPrefix() + name
                                                               : environmentTables::viewLinkPrefix() + name;
        return html.left(exported.capturedStart(1)) + linkHtml(target, shown) + html.mid(exported.capturedEnd(1));
    }
    return html;
}

void DiagnosticView::appendHtmlLine(const QString& html) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertHtml(html);
    // Whatever follows starts without the last line's link or colour.
    cursor.setCharFormat(QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
    // Lines start at the left edge: the end of a long line is not what the reader wants first.
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
}

void DiagnosticView::appendDocumentHtml(const QString& html) {
    if (html.isEmpty())
        return;
    // Inserted HTML continues the block the cursor stands in: an earlier last line would run
    // into the first inserted one.
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    if (!document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertHtml(html);
    cursor.setCharFormat(QTextCharFormat());
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    ensureCursorVisible();
}

namespace {
QString severityPrefix(int severity, bool timeStamp) {
    if (severity < 2)
        return QString();
    QString prefix;
    if (timeStamp)
        prefix = QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ");
    prefix += severity == 2 ? QStringLiteral("WARNING: ") : QStringLiteral("ERROR: ");
    return prefix;
}
}  // namespace

void DiagnosticView::appendMessage(const QString& text, int severity, bool timeStamp) {
    appendHtmlMessage(escaped(withoutTrailingBreaks(text)), severity, timeStamp);
}

void DiagnosticView::appendHtmlMessage(const QString& html, int severity, bool timeStamp) {
    appendLine(escaped(severityPrefix(severity, timeStamp)) +
                   lineHtml(withoutTrailingBreaks(html).replace(QLatin1Char('\n'), QStringLiteral("<br>"))),
               severity);
}

void DiagnosticView::appendLine(QString html, int severity) {
    if (severity >= 3)
        html = redHtml(html);
    // Blanks count as they stand (a message may hold two after a full stop, a listing its
    // indentation).
    html = QStringLiteral("<span style=\"white-space:pre;\">%1</span>").arg(html);
    appendHtmlLine(html);
    if (severity >= popUpThreshold_)
        Q_EMIT popUpRequested();
}

void DiagnosticView::appendLinkMessage(const QString& before, const QString& target, const QString& shownText,
                                       const QString& after, int severity, bool timeStamp) {
    appendLine(escaped(severityPrefix(severity, timeStamp) + before) + linkHtml(target, escaped(shownText)) +
                   escaped(withoutTrailingBreaks(after)),
               severity);
}

void DiagnosticView::appendFileLine(const QString& line) {
    QString html = lineHtml(escaped(line));
    const QRegularExpressionMatch code = compilerCodePattern().match(line);
    if (code.hasMatch() && (code.captured(1) == QLatin1String("E") || code.captured(1) == QLatin1String("S")))
        html = redHtml(html);
    appendHtmlLine(QStringLiteral("<span style=\"white-space:pre;\">%1</span>").arg(html));
}

void DiagnosticView::setErrorFile(const QString& path, bool truncate) {
    if (!errorFile_.isEmpty()) {
        readErrorFile();
        // A last line without its line break is shown too.
        QFile file(errorFile_);
        if (file.open(QIODevice::ReadOnly) && file.seek(errorFileOffset_)) {
            const QString rest = withoutTrailingBreaks(QString::fromLocal8Bit(file.readAll()));
            if (!rest.isEmpty())
                appendFileLine(rest);
        }
    }
    followTimer_->stop();
    errorFile_.clear();
    errorFileOffset_ = 0;
    if (path.isEmpty())
        return;
    errorFile_ = path;
    if (truncate) {
        QFile file(path);
        if (file.exists() && file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.close();
    }
    readErrorFile();
    followTimer_->start();
}

void DiagnosticView::readErrorFile() {
    if (errorFile_.isEmpty())
        return;
    QFile file(errorFile_);
    if (!file.open(QIODevice::ReadOnly))
        return;
    if (file.size() < errorFileOffset_)
        errorFileOffset_ = 0;  // emptied behind our back: start again
    if (!file.seek(errorFileOffset_))
        return;
    const QByteArray bytes = file.readAll();
    const int end = bytes.lastIndexOf('\n');
    if (end < 0)
        return;
    errorFileOffset_ += end + 1;
    const QList<QByteArray> fileLines = bytes.left(end).split('\n');
    for (const QByteArray& bytesOfLine : fileLines)
        appendFileLine(withoutTrailingBreaks(QString::fromLocal8Bit(bytesOfLine)));
}

bool DiagnosticView::launch(const QString& kind, const QString& program, const QStringList& arguments,
                            const QString& workingDirectory) {
    return outputLinks::launch(kind, program, arguments, workingDirectory);
}

void DiagnosticView::reportLinkFailure(const QString& text) { appendMessage(text, 3, true); }

bool DiagnosticView::openLink(const QUrl& url) {
    QString target;
    if (!outputLinks::lookUp(url, &target))
        return false;
    if (target.startsWith(QLatin1String("mailto:"))) {
        if (!outputLinks::openUrl(target))
            reportLinkFailure(tr("Failed to open the link '%1'.").arg(target));
        return true;
    }
    if (outputLinks::isFilePositionTarget(target))
        return false;  // the caller opens the position it names
    const QString rest = outputLinks::linkRest(target);
    if (target.startsWith(environmentTables::viewLinkPrefix())) {
        Asn1Project* owner = fileProject(rest);
        if (owner == nullptr)
            owner = project_;
        if (!g_opener || !g_opener(rest, owner))
            reportLinkFailure(tr("Failed to open the file '%1'.").arg(rest));
        return true;
    }
    if (target.startsWith(environmentTables::launchSysPrefix())) {
        // The development environment of such a project exists on Windows only.
        const QStringList parts = rest.split(QLatin1Char('?'));
        reportLinkFailure(tr("Failed to open the exported project '%1'.").arg(parts.size() == 2 ? parts.at(1) : rest));
        return true;
    }
    const QStringList parts = rest.split(QLatin1Char('?'));
    QString kind;
    QString program;
    QStringList arguments;
    QString folder;
    if (target.startsWith(environmentTables::launchAsn1Prefix())) {
        kind = QStringLiteral("launchasn1");
        program = parts.first();
        arguments = parts.mid(1);
        folder = QFileInfo(arguments.isEmpty() ? program : arguments.last()).absolutePath();
    } else if (target.startsWith(environmentTables::launchScriptPrefix())) {
        kind = QStringLiteral("launchscript");
        program = parts.first();
        arguments = parts.mid(1);
        folder = QFileInfo(program).absolutePath();
    } else if (target.startsWith(environmentTables::launchMakePrefix())) {
        kind = QStringLiteral("launchmake");
        program = QStringLiteral("make");
        arguments = QStringList{QStringLiteral("-f"), rest};
        folder = QFileInfo(rest).absolutePath();
    } else {
        return false;
    }
    if (program.isEmpty() || !launch(kind, program, arguments, folder))
        reportLinkFailure(tr("Failed to start '%1'.").arg(program));
    return true;
}

void DiagnosticView::selectToEndOfLine() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QStringList DiagnosticView::lines() const {
    QStringList shown;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        shown << block.text();
    if (shown.size() == 1 && shown.first().isEmpty())
        shown.clear();
    return shown;
}

void DiagnosticView::saveText() {
    const QString path = PromptService::saveFileName(this, tr("Save %1").arg(windowTitle()), QString(),
                                                     tr("Text files (*.txt);;All files (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(toPlainText().toLocal8Bit()) < 0)
        PromptService::warning(this, windowTitle(), tr("Failed to save the file '%1'.").arg(path.toHtmlEscaped()));
}

void DiagnosticView::mousePressEvent(QMouseEvent* event) {
    pressedAnchor_ = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    QTextEdit::mousePressEvent(event);
}

void DiagnosticView::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    viewport()->setCursor(anchorAt(event->pos()).isEmpty() ? Qt::IBeamCursor : Qt::PointingHandCursor);
}

void DiagnosticView::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const QString anchor = event->button() == Qt::LeftButton ? anchorAt(event->pos()) : QString();
    const bool clicked = !anchor.isEmpty() && anchor == pressedAnchor_ && !textCursor().hasSelection();
    pressedAnchor_.clear();
    if (!clicked)
        return;
    QString target;
    if (!outputLinks::lookUp(QUrl(anchor), &target))
        return;  // not a link of this program
    if (outputLinks::isFilePositionTarget(target))
        Q_EMIT lineDoubleClicked(outputLinks::linkRest(target));
    else
        Q_EMIT anchorClicked(QUrl(anchor));
}

void DiagnosticView::mouseDoubleClickEvent(QMouseEvent* event) {
    QTextEdit::mouseDoubleClickEvent(event);
    const QTextBlock block = cursorForPosition(event->pos()).block();
    if (block.isValid())
        Q_EMIT lineDoubleClicked(block.text());
}
