#include "ide/app/window/pending_parts.h"

#include <QLabel>
#include <QVBoxLayout>

#include "ide/app/main_window_services.h"

QString notAvailableText(const QString& what) { return QObject::tr("%1 is not available in this build.").arg(what); }

PduTreePane::PduTreePane(QWidget* parent) : SingleColumnTreeView(parent) {
    setObjectName(QStringLiteral("PDU Types/Values"));
    setWindowTitle(tr("PDU Types and Values"));
    setHeaderHidden(true);
    setToolTip(notAvailableText(tr("The PDU pane")));
}

DiagnosticView::DiagnosticView(QWidget* parent) : QTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
}

void DiagnosticView::appendMessage(const QString& text, int severity) {
    const QString prefix = severity == 3 ? QStringLiteral("ERROR: ") : severity == 2 ? QStringLiteral("WARNING: ") : QString();
    // Plain text: a message is shown as it stands, never as markup.
    QString line = prefix + text;
    while (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    append(line.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")));
}

QStringList DiagnosticView::lines() const {
    const QString text = toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

TraceView::TraceView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

WelcomeWidget::WelcomeWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(tr("Welcome"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(tr("<h2>Welcome to Quillet</h2>"), this);
    auto* note = new QLabel(notAvailableText(tr("The welcome page with its samples and links")), this);
    note->setWordWrap(true);
    layout->addWidget(title);
    layout->addWidget(note);
    layout->addStretch(1);
    setAutoFillBackground(true);
}

void UpdateManager::onCheckForUpdates(bool automatic) {
    postWarning(notAvailableText(automatic ? tr("The automatic update check") : tr("The update check")));
}
