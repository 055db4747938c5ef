#include "ide/wizards/project_facts.h"

#include <QFileInfo>

#include "ide/project/asn1_project.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {
// The id of the working-directory setting.
constexpr int kWorkingDirectorySetting = 18;
}  // namespace

bool projectSupportsSampleCode(const Asn1Project* project) {
    return project != nullptr && productSupportsSampleCode(project->productType());
}

QString projectTargetPlatform(const Asn1Project* project) {
    return project != nullptr ? project->platformName() : QString();
}

QString projectWorkingDirectorySetting(const Asn1Project* project) {
    return project != nullptr ? project->settingText(kWorkingDirectorySetting) : QString();
}

QString projectFileDialogDirectory(const Asn1Project* project) {
    if (project == nullptr)
        return QString();
    const QString setting = projectWorkingDirectorySetting(project);
    if (!setting.isEmpty()) {
        const QString folder = project->absoluteFilePath(setting);
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return project->fileInfo().absolutePath();
}
