#include "ide/app/main_window_services.h"

#include <cstdio>

namespace {
MainWindowServices* g_services = nullptr;

void post(const QString& text, int severity, Asn1Project* project = nullptr) {
    if (g_services != nullptr) {
        if (project != nullptr)
            g_services->postProjectMessage(text, severity, project);
        else
            g_services->postMessage(text, severity);
        return;
    }
    const char* prefix = severity == 3 ? "ERROR: " : severity == 2 ? "WARNING: " : "";
    std::fprintf(stderr, "%s%s\n", prefix, text.toLocal8Bit().constData());
}
}  // namespace

void MainWindowServices::install(MainWindowServices* services) { g_services = services; }
MainWindowServices* MainWindowServices::instance() { return g_services; }

void postInfo(const QString& text) { post(text, 1); }
void postWarning(const QString& text) { post(text, 2); }
void postError(const QString& text) { post(text, 3); }
void postInfo(const QString& text, Asn1Project* project) { post(text, 1, project); }
void postWarning(const QString& text, Asn1Project* project) { post(text, 2, project); }
void postError(const QString& text, Asn1Project* project) { post(text, 3, project); }
