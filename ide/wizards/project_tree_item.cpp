#include "ide/wizards/project_tree_item.h"

#include <QAction>
#include <QVariant>

#include "ide/project/asn1_project.h"
#include "ide/toolchains/product_table.h"
#include "ide/wizards/context_actions.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_facts.h"

namespace {
enum { SaveAsId = 6, ExportProjectId = 8, ExportSampleCodeId = 9, CloseProjectId = 11, AddFileId = 28,
       CompileId = 32, CompileWithoutFilesId = 33, CompileWithSampleCodeId = 34, TestAllId = 37, SettingsId = 39 };

bool hasToolChain(const Asn1Project* project) {
    return project != nullptr && project->productType() >= ProductC && project->productType() <= ProductCsharp;
}
}  // namespace

ProjectTreeItem::ProjectTreeItem(const QString& name, Asn1Project* project, TreeItem* parent)
    : GroupTreeItem(parent), name_(name), project_(project) {
    setData(QVariant::fromValue(project));
    asn1Folder_ = new FolderTreeItem(Asn1, this, true);
    encodingFolder_ = new FolderTreeItem(Encoding, this, false);
    const bool toolChain = project != nullptr && project->productType() != ProductNone;
    if (toolChain) {
        generatedFolder_ = new FolderTreeItem(Generated, this, false);
        userFolder_ = new FolderTreeItem(User, this, false);
    }
    appendChild(asn1Folder_);
    appendChild(encodingFolder_);
    if (generatedFolder_ != nullptr && userFolder_ != nullptr) {
        appendChild(generatedFolder_);
        appendChild(userFolder_);
    }
    if (project == nullptr)
        return;
    for (Document* doc : project->asn1Files())
        if (auto* file = qobject_cast<Asn1File*>(doc))
            asn1Folder_->appendChild(new Asn1FileTreeItem(file, asn1Folder_));
    for (Document* doc : project->encodingFiles())
        if (auto* file = qobject_cast<EncodingFile*>(doc))
            encodingFolder_->appendChild(new EncodingFileTreeItem(file, encodingFolder_));
    if (toolChain)
        for (Document* doc : project->userFiles())
            if (auto* file = qobject_cast<UserFile*>(doc))
                userFolder_->appendChild(new UserFileTreeItem(file, userFolder_));
}

void ProjectTreeItem::updateFolders() {
    if (project_ != nullptr && project_->productType() != ProductNone) {
        if (generatedFolder_ == nullptr)
            generatedFolder_ = new FolderTreeItem(Generated, this, false);
        if (userFolder_ == nullptr)
            userFolder_ = new FolderTreeItem(User, this, false);
        return;
    }
    delete generatedFolder_;
    generatedFolder_ = nullptr;
    delete userFolder_;
    userFolder_ = nullptr;
}

FolderTreeItem* ProjectTreeItem::folderFor(Document* document) const {
    if (qobject_cast<Asn1File*>(document) != nullptr)
        return asn1Folder_;
    if (qobject_cast<EncodingFile*>(document) != nullptr)
        return encodingFolder_;
    if (qobject_cast<GeneratedFile*>(document) != nullptr)
        return generatedFolder_;
    if (qobject_cast<UserFile*>(document) != nullptr)
        return userFolder_;
    return nullptr;
}

QString ProjectTreeItem::text(int) const { return name_; }

QIcon ProjectTreeItem::icon() const {
    return QIcon(productIcon(project_ != nullptr ? project_->productType() : ProductNone));
}

QString ProjectTreeItem::toolTip() const {
    if (project_ == nullptr)
        return QString();
    QString tip = project_->projectFilePath() + QStringLiteral("\nProject type: ") +
                  QString::fromLatin1(productTitle(project_->productType()));
    if (!project_->rad1avivFile().isEmpty())
        tip += QStringLiteral("\nTarget platform: ") + projectTargetPlatform(project_);
    return tip;
}

QList<QAction*> ProjectTreeItem::contextActions() const {
    const bool sampleCode = projectSupportsSampleCode(project_);
    QList<QAction*> list;
    appendMainWindowAction(list, AddFileId);
    appendMainWindowAction(list, CompileId);
    if (hasToolChain(project_)) {
        if (sampleCode)
            appendMainWindowAction(list, CompileWithSampleCodeId);
        appendMainWindowAction(list, CompileWithoutFilesId);
    }
    appendMainWindowAction(list, TestAllId);
    list << newSeparatorAction();
    appendMainWindowAction(list, SaveAsId);
    appendMainWindowAction(list, ExportProjectId);
    if (sampleCode)
        appendMainWindowAction(list, ExportSampleCodeId);
    list << newSeparatorAction();
    appendMainWindowAction(list, CloseProjectId);
    list << newSeparatorAction();
    appendMainWindowAction(list, SettingsId);
    return list;
}
