#include "ide/wizards/project_pane_host.h"

#include <QDir>

#include "ide/app/quillet_application.h"

namespace {
ProjectPaneHost* g_host = nullptr;
}

void ProjectPaneHost::install(ProjectPaneHost* host) { g_host = host; }

ProjectPaneHost* ProjectPaneHost::instance() { return g_host; }

QString ProjectPaneHost::samplesDir() {
    if (QuilletApplication* application = QuilletApplication::instance())
        return application->samplesDir();
    return QuilletApplication::installDir() + QDir::separator() + QStringLiteral("samples") + QDir::separator();
}
