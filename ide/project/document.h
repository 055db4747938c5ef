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
#include <QPair>
#include <QString>
#include <QStringList>

#include "ide/project/asn1_outline.h"
#include "ide/project/encoding_file_options.h"

class QAction;
class Asn1Encoding;
class Asn1Project;
class Document;
class TypeNode;
class WorkerTask;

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
    Asn1Outline& outline() { return outline_; }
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

Q_SIGNALS:
    // An outline was attached (the editors showing the file take its structure) or cleared.
    void outlineChanged();

private:
    Asn1Outline outline_;
};

class GeneratedFile : public TextDocument {
    Q_OBJECT
public:
    GeneratedFile(Asn1Project* project, const QString& path);
    bool isReadOnly() const override { return true; }
    QList<QAction*> actions() override;
    // A file of the sample code: its folder or its name says so.
    bool isSampleCodeFile() const;
};

class UserFile : public TextDocument {
    Q_OBJECT
public:
    UserFile(Asn1Project* project, const QString& path);
    QList<QAction*> actions() override;
};

class EncodingFile : public Document {
    Q_OBJECT
public:
    // The option records (their own header).
    using Options = EncodingOptions;
    using EncodingFileOptions = EncodingDecodeOptions;
    using SaveOptions = EncodingSaveOptions;
    class DecodeTask;
    class EncodeTask;

    EncodingFile(Asn1Project* project, const QString& path, int contentFlags, int rule, const QString& pduName,
                 const QByteArray& contents, const EncodingFileOptions& options, const SaveOptions& saveOptions);
    // An unsaved document of one value of the type: a new value when the name is empty, else a
    // copy of that value reference. Without a value (the session could not make one) it holds
    // no message.
    EncodingFile(Asn1Project* project, TypeNode* type, const QString& valueName);
    ~EncodingFile() override;
    QList<QAction*> actions() override;

    int rule() const { return rule_; }
    void setRule(int rule) { rule_ = rule; }
    const QString& pduName() const { return pduName_; }
    void setPduName(const QString& name) { pduName_ = name; }
    EncodingFileOptions encodingFileOptions() const { return options_; }
    // Copies every field and makes this file the owner.
    void setEncodingFileOptions(const EncodingFileOptions& options) {
        options_ = options;
        options_.owner = this;
    }
    const SaveOptions& saveOptions() const { return saveOptions_; }
    // The save options; with refresh, the padding layout not chosen yet is worked out from the
    // last decode first.
    SaveOptions saveOptions(bool refresh);
    void setSaveOptions(const SaveOptions& options) { saveOptions_ = options; }
    int lastCode() const { return lastCode_; }

    // The messages the document holds without a file (the one-value document); owned.
    const QList<Asn1Encoding*>& heldMessages() const { return held_; }

    // Decodes every message of the file with its options into `values` (the caller owns the
    // records and their value nodes: `releaseMessages`) and gives the bytes after the last
    // one in `rest`. False on failure, with the last error text and run-time code kept.
    bool checkValues(QList<Asn1Encoding*>& values, QByteArray& rest);
    // `checkValues` over `data` instead of the file: the bytes or text an editor holds for the
    // file, read with the file's rule, format and options.
    bool decode(const QByteArray& data, QList<Asn1Encoding*>& values, QByteArray& rest);
    // Writes the values (a record without value node stands for bytes copied as they are)
    // and then the raw bytes to the file with the file's rule, format and save options. Every
    // value is encoded before the file is touched: a failed encode leaves it as it was. The
    // old file is moved aside under its name with "_tmpvyrgui" added while the new one is
    // written, and put back when writing fails. False with the last error set on failure.
    bool reencode(const QList<Asn1Encoding*>& values, const QByteArray& raw, bool showProgress);
    // Encodes as `reencode` does without writing anything: true when every value encodes,
    // with `data` (when given) holding what `reencode` would write.
    bool encodeValues(const QList<Asn1Encoding*>& values, const QByteArray& raw, bool showProgress,
                      QByteArray* data = nullptr);
    // The BER length form the messages of the records keep: definite lengths when each BER
    // record that holds bytes uses only definite lengths (and there is one), else the
    // session's form.
    static int lengthFormOf(const QList<Asn1Encoding*>& records);
    // Prints the file's messages to the run-time output: value notation as it stands, a TLV
    // listing for the BER family, the field listing for PER, the text or a dump otherwise.
    void print();
    // The completion text of the last decode (`EncodingFileOptions`) or encode (`SaveOptions`).
    QString summary(const EncodingFileOptions& options) const;
    QString summary(const SaveOptions& options) const;
    // Whether the file's data are framed as CDR records.
    bool detectCdrFraming();
    // Deletes the records and the value nodes they hold.
    static void releaseMessages(QList<Asn1Encoding*>& values);

    QDomElement domElement(QDomDocument& document, const Asn1Project* project) const override;

    // The encoding file for an element of the "EncodingFiles" section.
    static EncodingFile* fromElement(const QDomElement& element, Asn1Project* project);

private:
    friend class DecodeTask;
    friend class EncodeTask;
    // The loops themselves, on the calling thread.
    bool decodeMessages(WorkerTask* task, QList<Asn1Encoding*>& values, QByteArray& rest);
    bool encodeMessages(WorkerTask* task, const QList<Asn1Encoding*>& values, const QByteArray& raw);
    bool encodeData(WorkerTask* task, const QList<Asn1Encoding*>& values, const QByteArray& raw, QByteArray* data);
    bool writeData(const QByteArray& data);
    bool fail(const QString& text, int code);
    QByteArray inputBytes(bool* ok);

    int rule_;
    QString pduName_;
    EncodingFileOptions options_;
    SaveOptions saveOptions_;
    int lastCode_ = 0;
    QList<Asn1Encoding*> held_;
    // While set, the data decoded instead of the file's (decode) and the data an encode
    // leaves instead of writing the file (encodeValues). Not owned.
    const QByteArray* inputOverride_ = nullptr;
    QByteArray* encodeOnly_ = nullptr;
};
