// The leaves of the project tree: one item per project document, of the class that matches the
// document's (ASN.1, encoding, generated and user files). The name is taken when the item is
// made; icon and tool tip are read from the document on each request, and the context actions
// are the document's own. The item's data holds the typed document pointer.
#pragma once

#include <QVariant>

#include "ide/app/tree_item.h"

class Asn1File;
class Document;
class EncodingFile;
class GeneratedFile;
class UserFile;

// What the four file items share; `Doc` is the document's class.
template <class Doc>
class DocumentTreeItem : public TreeItem {
public:
    DocumentTreeItem(Doc* document, TreeItem* parent);

    Doc* document() const { return document_; }
    QString text(int column) const override { return column == 0 ? fileName_ : QString(); }
    // The document's path, " (not found)" added when no file is there.
    QString toolTip() const override;
    QList<QAction*> contextActions() const override;
    bool isDragEnabled() const override { return true; }
    bool isDropEnabled() const override { return true; }

protected:
    QString fileName_;
    Doc* document_;
};

class Asn1FileTreeItem : public DocumentTreeItem<Asn1File> {
public:
    Asn1FileTreeItem(Asn1File* document, TreeItem* parent) : DocumentTreeItem(document, parent) {}
    QIcon icon() const override;
};

class EncodingFileTreeItem : public DocumentTreeItem<EncodingFile> {
public:
    EncodingFileTreeItem(EncodingFile* document, TreeItem* parent) : DocumentTreeItem(document, parent) {}
    // The encoding icon, with an exclamation mark while the encoding was never saved.
    QIcon icon() const override;
    // Path, PDU type, encoding rules with the format and, for an existing file, its size.
    QString toolTip() const override;
};

class GeneratedFileTreeItem : public DocumentTreeItem<GeneratedFile> {
public:
    GeneratedFileTreeItem(GeneratedFile* document, TreeItem* parent) : DocumentTreeItem(document, parent) {}
    QIcon icon() const override;
};

class UserFileTreeItem : public DocumentTreeItem<UserFile> {
public:
    UserFileTreeItem(UserFile* document, TreeItem* parent) : DocumentTreeItem(document, parent) {}
    QIcon icon() const override;
};

// The document that a project-tree item's data holds; null for other items.
Document* documentOfItem(const TreeItem* item);
// True for the four file items.
bool isFileTreeItem(const TreeItem* item);

class QMenu;
class ProjectPane;

// Refills the "Compare to" submenu for the encoding file selected first in the pane: a checkable
// entry (text of the item, path as data) for each saved encoding file of the active project's
// Encodings folder other than the selected one whose PDU type is unknown on either side or the
// same; the entry of `comparedPath` is checked. The entries belong to the menu's parent. The menu
// is disabled while it has no entry, and stays empty without a selection.
void refillCompareToMenu(QMenu* menu, ProjectPane* pane, const QString& comparedPath);
