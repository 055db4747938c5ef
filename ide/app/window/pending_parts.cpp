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

