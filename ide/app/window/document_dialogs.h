// The dialogs in which the user chooses files for the project's documents: Save As, Add File,
// the Properties of a document and the import of ASN.1 notation from a document. The main window
// asks them through this interface; tests install their own answers.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ide/project/document.h"

class Asn1Project;
class QWidget;

// What the user chose in the Save As or Add File dialog.
struct DocumentChoice {
    // The chosen files (the first one is the target of Save As).
    QStringList filePaths;
    // 0 ASN.1 file, 1 encoding file, 2 generated file, 3 user file, 4 not decided.
    int kind = 4;
    // For an encoding file.
    QString pduName;
    int rule = 0;
    int contentFlags = Document::BinaryContent;
    EncodingFile::EncodingFileOptions options;
    EncodingFile::SaveOptions saveOptions;
    // Save As: the new document becomes a member of the project.
    bool addToProject = false;
};

// What the import dialog extracted.
struct ImportChoice {
    QString sourcePath;
    QByteArray notation;
};

class DocumentDialogs {
public:
    virtual ~DocumentDialogs() = default;

    // Save As for the document: false when cancelled or no file was chosen.
    virtual bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice);
    // Add File for the project, starting with the kind of the selected folder (4: none).
    virtual bool addFiles(QWidget* parent, Asn1Project* project, int kind, const QStringList& pduTypes,
                          DocumentChoice* choice);
    // The Properties of the document opened on a page (the add-file dialog for every kind of
    // document): true when accepted.
    virtual bool properties(QWidget* parent, Document* doc, int page, const QStringList& pduTypes);
    // The import of ASN.1 notation from a document: true when accepted.
    virtual bool importAsn1(QWidget* parent, Asn1Project* project, ImportChoice* choice);

    // The filter texts of ASN.1 files and of other files, each ending with ";;".
    static QString asn1FileFilter();
    static QString otherFileFilter();

    // The dialogs in use (the file choices of the prompt service until another is installed;
    // the installed one is not owned).
    static DocumentDialogs* instance();
    static void install(DocumentDialogs* dialogs);
};
