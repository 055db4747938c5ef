// The documents of a project: the ASN.1 input files, the encoding files, the files the tool
// chain's compiler generated and the user's other files. A document knows its owning project,
// its stored path (relative to the project file's folder, or absolute), what its content is and
// how it appears in the project file.
#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QFileInfo>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include "ide/project/asn1_outline.h"

class QAction;
class Asn1Project;
class Document;

typedef QList<Document*> DocumentList;
Q_DECLARE_METATYPE(DocumentList*)

class Document : public QObject {
    Q_OBJECT
public:
    // Content flags.
    enum ContentFlag { BinaryContent = 0, TextContent = 2 };
    // Kinds of `fileExtensions`: languages, then source, header and library files.
    enum ExtensionMask {
        LanguageC = 1,
        LanguageCpp = 2,
        LanguageJava = 4,
        LanguageCsharp = 8,
        SourceFiles = 0x100,
        HeaderFiles = 0x200,
        LibraryFiles = 0x400,
    };

    Document(Asn1Project* project, const QString& path, int contentFlags, int role);
    ~Document() override;

    Asn1Project* project() const { return project_; }
    // The stored path as the document holds it.
    const QString& path() const { return path_; }
    void setPath(const QString& path) { path_ = path; }
    int contentFlags() const { return contentFlags_; }
    void setContentFlags(int flags) { contentFlags_ = flags; }
    int role() const { return role_; }

    // The stored path as a file: absolute for a document read from or saved to a file,
    // relative for one not saved yet.
    QFileInfo filePath() const;
    QString fileName() const { return QFileInfo(path_).fileName(); }
    bool hasRelativePath() const { return !QFileInfo(path_).isAbsolute(); }
    const QString& lastError() const { return lastError_; }

    virtual QList<QAction*> actions();
    // The document's "File" element of the project file.
    virtual QDomElement domElement(QDomDocument& document, const Asn1Project* project) const;
    virtual QByteArray contents() const { return contents_; }
    // A generated file (role 2), or a path naming an existing file that cannot be written.
    virtual bool isReadOnly() const;
    // Reads the file into the contents; false with lastError telling why.
    virtual bool load();
    // Writes the contents through a temporary file renamed over the old one, so a failed
    // write leaves the previous file; false with lastError telling why.
    virtual bool save();
    void setContents(const QByteArray& contents) { contents_ = contents; }

    // The document for a "File" element of a project-file section ("Asn1Files",
    // "EncodingFiles", "GeneratedFiles", "UserFiles"); null for an element without a name or an
    // unknown section.
    static Document* create(const QDomElement& element, const QString& section, Asn1Project* project);
    // The file-name suffixes (without dot) of the languages and kinds in the mask.
    static QStringList fileExtensions(int mask);

protected:
    QDomElement baseElement(QDomDocument& document, const Asn1Project* project) const;

    Asn1Project* project_;
    QString path_;
    int contentFlags_;
    int role_;
    QByteArray contents_;
    QString lastError_;
};

class TextDocument : public Document {
    Q_OBJECT
public:
    TextDocument(Asn1Project* project, const QString& path, int role);
};

// An ASN.1 input file. It owns the outline index of its compiled syntax: the outline file the
// compiler wrote for it is attached by the project after an outline compile and deleted when the
// outline is cleared or the file goes.
class Asn1File : public TextDocument {
    Q_OBJECT
public:
    // Content flags of an ASN.1 file: text (2) that is ASN.1 source (4).
    enum { Asn1ContentFlags = 6 };

    Asn1File(Asn1Project* project, const QString& path, int role = 0);
    ~Asn1File() override;

    // The main window's Edit, Move Up, Move Down, Save As..., a separator and Remove.
    QList<QAction*> actions() override;
    // The "File" element; a file of the standards folder also carries isAsn1Std="true".
    QDomElement domElement(QDomDocument& document, const Asn1Project* project) const override;
    bool isReadOnly() const override;
    // The file lies in the application's standards folder.
    bool isAsn1Std() const;

    void setOutline(const QString& outlinePath, const QByteArray& key);
    void clearOutline();
    const Asn1Outline& outline() const { return outline_; }
    // No valid outline, no path, or the outline a whole second or more older than the file.
    bool isOutlineOutdated() const;
    // The first ASN.1 file of the owning project whose outline key is a prefix of key.
    Asn1File* findFileForKey(const QByteArray& key) const;
    bool findDefinition(const QByteArray& key, Asn1OutlineLine& out);
    bool lineAt(int x, Asn1OutlineLine& out, bool moduleOnly);
    // Appends the definition and the references of key in this file to out (not emptied
    // first); false, with out untouched, without a valid outline.
    bool findReferences(const QByteArray& key, QList<Asn1Reference>& out);
    // The name of the item or reference at character position x and its key; "" (key left
    // alone) without a valid outline.
    QString itemAt(int x, QByteArray* key);
    // The name of key as seen from the outline line at lineOffset (0: its definition only).
    QString nameOfKey(const QByteArray& key, int lineOffset);
    // The trimmed line of the file that holds byte offset; "" when the file cannot be read.
    QString sourceLine(qint64 offset) const;

private:
    Asn1Outline outline_;
};

class GeneratedFile : public TextDocument {
    Q_OBJECT
public:
    GeneratedFile(Asn1Project* project, const QString& path);
    bool isReadOnly() const override { return true; }
    // A file of the sample code: its folder or its name says so.
    bool isSampleCodeFile() const;
};

class UserFile : public TextDocument {
    Q_OBJECT
public:
    UserFile(Asn1Project* project, const QString& path);
};

class EncodingFile : public Document {
    Q_OBJECT
public:
    struct EncodingFileOptions {
        int csvFlags = 0;
        QChar columnSeparator = QLatin1Char(',');
        QChar headerSeparator = QLatin1Char('_');
        int maxSofComps = 0;
        int minLevel = 0;
        int maxLevel = 0;
        int numberOfRecordToDecode = 0;

        bool operator==(const EncodingFileOptions& other) const;
    };
    struct SaveOptions {
        bool hexadecimal = false;
        bool operator==(const SaveOptions& other) const { return hexadecimal == other.hexadecimal; }
    };

    EncodingFile(Asn1Project* project, const QString& path, int contentFlags, int rule, const QString& pduName,
                 const QByteArray& contents, const EncodingFileOptions& options, const SaveOptions& saveOptions);

    int rule() const { return rule_; }
    void setRule(int rule) { rule_ = rule; }
    const QString& pduName() const { return pduName_; }
    void setPduName(const QString& name) { pduName_ = name; }
    EncodingFileOptions encodingFileOptions() const { return options_; }
    void setEncodingFileOptions(const EncodingFileOptions& options) { options_ = options; }
    const SaveOptions& saveOptions() const { return saveOptions_; }

    QDomElement domElement(QDomDocument& document, const Asn1Project* project) const override;

    // The encoding file for an element of the "EncodingFiles" section.
    static EncodingFile* fromElement(const QDomElement& element, Asn1Project* project);

private:
    int rule_;
    QString pduName_;
    EncodingFileOptions options_;
    SaveOptions saveOptions_;
};
