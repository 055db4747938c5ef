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

