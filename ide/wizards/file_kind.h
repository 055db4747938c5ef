// The kinds of project files and folders, with the name and the file extensions of each kind
// (the file-kind table that file dialogs build their filters from) and the icons of files.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include "ide/toolchains/product_type.h"

enum FileKind {
    Asn1 = 0,
    Encoding = 1,
    Generated = 2,
    User = 3,
    Other = 4,
};

// The table name of a kind (0 to 4): "ASN.1 Files", "ASN.1 Encodings", "Generated Files",
// "User Files", "All Files". Empty for any other value.
QString fileKindName(FileKind kind);
// The text of a project folder of the kind: "ASN.1 Files", "Encodings", "Generated Files",
// "User Files", "Other files"; empty for a value above 4.
QString folderKindText(FileKind kind);
// The extensions (lower case, no dot) of the kind: "asn" for ASN.1 files, the twelve of the
// encoding rules in rule order for encodings, the sources, headers and libraries of the product
// for user files; empty for generated and other files.
QStringList fileKindExtensions(FileKind kind, ProductType productType);
// The style's icon of a file-system entry: file or folder, link or not; a missing path gives
// the file icon.
QIcon fileIconForPath(const QString& path);
// The icon of a kind of file; a null icon for generated and other files.
QIcon fileKindIcon(FileKind kind);
// The base with the overlay painted on it at (0, 0); the result has the base's size.
QIcon overlayIcon(const QPixmap& base, const QPixmap& overlay);
