#include "ide/wizards/file_tree_items.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/document.h"
#include "ide/wizards/file_kind.h"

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
