#include "ide/wizards/folder_tree_item.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

#include "ide/project/asn1_project.h"
#include "ide/wizards/context_actions.h"
#include "ide/wizards/project_facts.h"
#include "ide/wizards/project_tree_item.h"

namespace {
enum { AddFileId = 28, NewFileId = 29, ClearId = 31, CompileId = 32, CompileWithSampleCodeId = 34,
       NewEncodingId = 49, ImportFromDocId = 51 };
}

FolderTreeItem::FolderTreeItem(const FileKind& kind, TreeItem* parent, bool dropEnabled)
    : GroupTreeItem(parent), name_(folderKindText(kind)), dropEnabled_(dropEnabled), kind_(kind) {}

QString FolderTreeItem::text(int column) const { return column == 0 ? name_ : QString(); }

Asn1Project* FolderTreeItem::outOfDateProject() const {
    if (kind_ != Generated)
        return nullptr;
    const auto* owner = dynamic_cast<const ProjectTreeItem*>(parent());
    Asn1Project* project = owner != nullptr ? owner->project() : nullptr;
    if (project == nullptr || !project->isRecompileNeeded(project->isSampleCodeGenerated()))
        return nullptr;
    return project;
}

QIcon FolderTreeItem::icon() const {
    fileKindIcon(Other);  // makes sure the folder pictures are loaded
    QPixmap folder(isExpanded() ? QStringLiteral(":/images/images/folder_open.png")
                                : QStringLiteral(":/images/images/folder.png"));
    if (outOfDateProject() != nullptr && !folder.isNull()) {
        const QPixmap warning = QPixmap(QStringLiteral(":/images/images/warning.png"))
                                    .scaled(22, 22, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPainter painter(&folder);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawPixmap(5, 11, warning);
    }
    return QIcon(folder);
}

QString FolderTreeItem::toolTip() const {
    Asn1Project* project = outOfDateProject();
    if (project == nullptr)
        return QString();
    // The shortcut of the compile that gives the current kind of output.
    return QCoreApplication::translate("FolderTreeItem", "Files are out of date; press %1 to recompile")
        .arg(project->isSampleCodeGenerated() ? QStringLiteral("Ctrl+F7") : QStringLiteral("F7"));
}

QList<QAction*> FolderTreeItem::contextActions() const {
    QList<QAction*> list;
    switch (kind_) {
    case Asn1:
        appendMainWindowAction(list, NewFileId);
        appendMainWindowAction(list, ImportFromDocId);
        break;
    case Encoding:
        appendMainWindowAction(list, NewEncodingId);
        break;
    case Generated: {
        appendMainWindowAction(list, CompileId);
        const auto* owner = dynamic_cast<const ProjectTreeItem*>(parent());
        if (owner != nullptr && projectSupportsSampleCode(owner->project()))
            appendMainWindowAction(list, CompileWithSampleCodeId);
        break;
    }
    default:
        break;
    }
    if (kind_ != Generated)
        appendMainWindowAction(list, AddFileId);
    appendMainWindowAction(list, ClearId);
    return list;
}
