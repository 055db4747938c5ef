#include "ide/wizards/file_kind.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QStyle>

#include "ide/bridge/encoding_rules.h"

static void initWizardResources() { Q_INIT_RESOURCE(wizards); }

namespace {

struct FileKindRow {
    FileKind kind;
    const char* name;
    QStringList extensions;
};

// The stored table; the lists of encodings and user files are worked out when asked.
const FileKindRow* fileKindTable() {
    static const FileKindRow rows[] = {
        {Asn1, QT_TRANSLATE_NOOP("FileKind", "ASN.1 Files"), {QStringLiteral("asn")}},
        {Encoding, QT_TRANSLATE_NOOP("FileKind", "ASN.1 Encodings"), {}},
        {Generated, QT_TRANSLATE_NOOP("FileKind", "Generated Files"), {}},
        {User, QT_TRANSLATE_NOOP("FileKind", "User Files"), {}},
        {Other, QT_TRANSLATE_NOOP("FileKind", "All Files"), {}},
    };
    return rows;
}

bool isTableKind(FileKind kind) { return kind >= Asn1 && kind <= Other; }

}  // namespace

QString fileKindName(FileKind kind) {
    if (!isTableKind(kind))
        return QString();
    return QCoreApplication::translate("FileKind", fileKindTable()[kind].name);
}

QString folderKindText(FileKind kind) {
    switch (kind) {
    case Asn1: return QCoreApplication::translate("FolderTreeItem", "ASN.1 Files");
    case Encoding: return QCoreApplication::translate("FolderTreeItem", "Encodings");
    case Generated: return QCoreApplication::translate("FolderTreeItem", "Generated Files");
    case User: return QCoreApplication::translate("FolderTreeItem", "User Files");
    case Other: return QCoreApplication::translate("FolderTreeItem", "Other files");
    }
    return QString();
}

QStringList fileKindExtensions(FileKind kind, ProductType productType) {
    switch (kind) {
    case Encoding: {
        QStringList list;
        for (int rule = 0; rule < EncodingRuleCount; ++rule)
            list << EncodingRules::fileExtension(rule);
        return list;
    }
    case User:
        // The sources, headers and libraries of the product's languages.
        switch (productType) {
        case ProductC:
        case ProductCpp:
            return {QStringLiteral("c"),   QStringLiteral("h"),   QStringLiteral("cpp"), QStringLiteral("cxx"),
                    QStringLiteral("hpp"), QStringLiteral("hxx"), QStringLiteral("lib")};
        case ProductJava: return {QStringLiteral("java"), QStringLiteral("jar")};
        case ProductCsharp: return {QStringLiteral("cs")};
        default: return QStringList();
        }
    default:
        return isTableKind(kind) ? fileKindTable()[kind].extensions : QStringList();
    }
}

QIcon fileIconForPath(const QString& path) {
    const QFileInfo info(path);
    QStyle* style = QApplication::style();
    if (info.isDir())
        return style->standardIcon(info.isSymLink() ? QStyle::SP_DirLinkIcon : QStyle::SP_DirIcon);
    if (info.isFile())
        return style->standardIcon(info.isSymLink() ? QStyle::SP_FileLinkIcon : QStyle::SP_FileIcon);
    return style->standardIcon(QStyle::SP_FileIcon);
}

QIcon fileKindIcon(FileKind kind) {
    initWizardResources();
    switch (kind) {
    case Asn1: return QIcon(QStringLiteral(":/images/images/asn1SyntaxFile.png"));
    case Encoding: return QIcon(QStringLiteral(":/images/images/encodingFile.png"));
    case User: return QIcon(QStringLiteral(":/images/images/file_text.png"));
    default: return QIcon();
    }
}

QIcon overlayIcon(const QPixmap& base, const QPixmap& overlay) {
    QImage image = base.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage top = overlay.toImage();
    {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, top);
    }
    return QIcon(QPixmap::fromImage(image));
}
