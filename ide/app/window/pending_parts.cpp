#include "ide/app/window/pending_parts.h"

#include "ide/app/main_window_services.h"

QString notAvailableText(const QString& what) { return QObject::tr("%1 is not available in this build.").arg(what); }

