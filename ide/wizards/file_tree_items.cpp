#include "ide/wizards/file_tree_items.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPixmap>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/document.h"
#include "ide/wizards/file_kind.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_pane.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"

namespace {
// Content flags of an encoding file.
enum { TextFlag = 2, Asn1NotationFlag = 4, XmlFlag = 8, Utf8Flag = 0x10, CsvFlag = 0x20 };

QString pathOf(const Document* document) { return document->filePath().filePath(); }
}  // namespace

template <class Doc>
DocumentTreeItem<Doc>::DocumentTreeItem(Doc* document, TreeItem* parent)
    : TreeItem(parent), fileName_(document != nullptr ? document->fileName() : QString()), document_(document) {
    setData(QVariant::fromValue(document));
}

template <class Doc>
QString DocumentTreeItem<Doc>::toolTip() const {
    if (document_ == nullptr)
        return QString();
    const QString path = pathOf(document_);
    return QFile::exists(path) ? path : path + QStringLiteral(" (not found)");
}

template <class Doc>
QList<QAction*> DocumentTreeItem<Doc>::contextActions() const {
    return document_ != nullptr ? document_->actions() : QList<QAction*>();
}

template class DocumentTreeItem<Asn1File>;
template class DocumentTreeItem<EncodingFile>;
template class DocumentTreeItem<GeneratedFile>;
template class DocumentTreeItem<UserFile>;

QIcon Asn1FileTreeItem::icon() const { return fileKindIcon(Asn1); }

QIcon EncodingFileTreeItem::icon() const {
    const QIcon plain = fileKindIcon(Encoding);
    if (document_ == nullptr || !document_->hasRelativePath())
        return plain;
    return overlayIcon(QPixmap(QStringLiteral(":/images/images/encodingFile.png")),
                       QPixmap(QStringLiteral(":/images/images/exclamation_mark.png")));
}

QString EncodingFileTreeItem::toolTip() const {
    if (document_ == nullptr)
        return QString();
    QString path = pathOf(document_);
    const bool exists = QFile::exists(path);
    if (!exists)
        path += document_->hasRelativePath() ? QStringLiteral(" (not saved)") : QStringLiteral(" (not found)");
    const int flags = document_->contentFlags();
    QString format;
    if ((flags & (Asn1NotationFlag | XmlFlag)) != 0)
        format = QString();
    else if ((flags & CsvFlag) != 0)
        format = (flags & TextFlag) != 0 ? QStringLiteral(" (Text)")
                                         : (flags & Utf8Flag) != 0 ? QStringLiteral(" (UTF-8)") : QString();
    else
        format = (flags & TextFlag) != 0 ? QStringLiteral(" (Hex)") : QStringLiteral(" (Binary)");
    const QString size =
        exists ? QStringLiteral("\nSize: %1 bytes").arg(QFileInfo(pathOf(document_)).size()) : QString();
    return QStringLiteral("%1\nPDU type: %2\nEncoding rules: %3%4%5")
        .arg(path, document_->pduName(), EncodingRules::name(document_->rule()), format, size);
}

QIcon GeneratedFileTreeItem::icon() const {
    return document_ != nullptr ? fileIconForPath(pathOf(document_)) : QIcon();
}

QIcon UserFileTreeItem::icon() const { return document_ != nullptr ? fileIconForPath(pathOf(document_)) : QIcon(); }

Document* documentOfItem(const TreeItem* item) {
    if (item == nullptr)
        return nullptr;
    const QVariant held = item->data();
    if (!(QMetaType::typeFlags(held.userType()) & QMetaType::PointerToQObject))
        return nullptr;
    return qobject_cast<Document*>(*static_cast<QObject* const*>(held.constData()));
}

bool isFileTreeItem(const TreeItem* item) {
    return dynamic_cast<const Asn1FileTreeItem*>(item) != nullptr ||
           dynamic_cast<const EncodingFileTreeItem*>(item) != nullptr ||
           dynamic_cast<const GeneratedFileTreeItem*>(item) != nullptr ||
           dynamic_cast<const UserFileTreeItem*>(item) != nullptr;
}

void refillCompareToMenu(QMenu* menu, ProjectPane* pane, const QString& comparedPath) {
    if (menu == nullptr) return;
    // clear() deletes only the actions the menu owns; earlier entries belong to its parent.
    QList<QAction*> others;
    for (QAction* action : menu->actions())
        if (action->parent() != menu) others << action;
    menu->clear();
    qDeleteAll(others);
    menu->setEnabled(false);
    if (pane == nullptr || pane->selectedDocuments().isEmpty()) return;
    auto* selected = qobject_cast<EncodingFile*>(pane->selectedDocuments().first());
    menu->setEnabled(true);
    auto* model = dynamic_cast<ProjectTreeModel*>(pane->model());
    Asn1Project* project = pane->activeProject();
    ProjectTreeItem* projectItem = model != nullptr && project != nullptr ? model->findProjectItem(project) : nullptr;
    FolderTreeItem* encodings = projectItem != nullptr ? projectItem->encodingFolder() : nullptr;
    QObject* owner = menu->parent() != nullptr ? menu->parent() : menu;
    if (encodings != nullptr) {
        for (TreeItem* child : encodings->children()) {
            auto* item = dynamic_cast<EncodingFileTreeItem*>(child);
            EncodingFile* file = item != nullptr ? item->document() : nullptr;
            if (file == nullptr || file->hasRelativePath()) continue;
            const QString path = pathOf(file);
            if (selected != nullptr && path == pathOf(selected)) continue;
            if (selected != nullptr && !file->pduName().isEmpty() && !selected->pduName().isEmpty() &&
                file->pduName() != selected->pduName())
                continue;
            auto* action = new QAction(item->text(0), owner);
            action->setCheckable(true);
            action->setData(path);
            action->setChecked(!comparedPath.isEmpty() && path == comparedPath);
            menu->addAction(action);
        }
    }
    if (menu->actions().isEmpty()) menu->setEnabled(false);
}
