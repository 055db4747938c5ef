#include "ide/toolchains/default_version_note.h"

#include "ide/app/quillet_application.h"

void noteDefaultProductVersion(ToolChainVersionTable* table, ProductType type,
                               const QString& detectedVersion) {
    if (table == nullptr) return;
    auto entry = table->find(type);
    if (entry == table->end()) return;
    if (entry->version == detectedVersion) entry->flags[0] = true;
    if (isNewerVersion(entry->version, detectedVersion)) entry->flags[1] = true;
}

void noteDefaultProductVersion(ProductType type, const QString& detectedVersion) {
    QuilletApplication* application = QuilletApplication::instance();
    if (application != nullptr)
        noteDefaultProductVersion(application->toolChainVersions(), type, detectedVersion);
}
