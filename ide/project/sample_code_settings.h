// Which items of a project get sample code from the tool chain's compiler (PDU types, value
// references, the messages of encoding files, or the items that carry sample-code directives),
// how many messages one encoding file gives and where Java splits its sample methods. The
// record turns the request into compiler options and, when the options cannot express it,
// writes an instruction file: an ASN.1 module of sample values with working-set and
// sample-code directives that the compiler reads as one more input.
#pragma once

#include <QDomElement>
#include <QMetaType>
#include <QString>
#include <QStringList>

class Asn1Project;
class Document;
class QTextStream;
class ValueNode;

class SampleCodeSettings {
public:
    enum Flag {
        PduTypes = 1,
        ValueReferences = 2,
        EncodingFiles = 4,
        Directives = 8,
        CustomValues = 16,
        JavaSplit = 32,
        Changed = 64,
    };

    SampleCodeSettings(Asn1Project* project, int flags, int maxRecords, int javaSplitLevel);
    // Takes the project, the request and the numbers; the files, the folder, the description and
    // the messages stay the other's, and so does the regeneration request.
    SampleCodeSettings(const SampleCodeSettings& other);
    SampleCodeSettings& operator=(const SampleCodeSettings&) = delete;
    ~SampleCodeSettings();

    // Forgets the request (the description is kept first unless final) and deletes the
    // instruction file; final also removes the record's folder when it is empty.
    void clear(bool final);
    // Takes the other's request; bit 64 tells afterwards whether anything changed.
    void assign(const SampleCodeSettings& other);
    // The same with the given values; a record never set before does not count as changed.
    void set(int flags, const QStringList& names, int maxRecords, int javaSplitLevel);

    // The options for the tool chain's compiler.
    QString commandOptions() const;
    // The instruction file as commandOptions names it (quoted as needed); empty when the options
    // name none. The installed compiler is given it in front of the specification's files.
    QString instructionInput() const;
    // The "SampleCodeSettings" element of the project file; null when the record was never set.
    QDomElement toXml(QDomDocument& document) const;
    void fromXml(const QDomElement& element);
    // What the request asks for, in words; `messages` receives the last preparation's notes.
    QString description(QStringList* messages = nullptr) const;
    // Whether the sample code generated for this request must be made again.
    bool isOutdated() const;
    // Compiles the project when needed and writes the instruction file when the request needs
    // one; false with the reason in errorText.
    bool prepare(QString& errorText);
    bool prepareInstructions(QString& errorText);

    Asn1Project* project() const { return project_; }
    int flags() const { return flags_; }
    void setFlags(int flags) { flags_ = flags; }
    const QStringList& names() const { return names_; }
    int maxRecords() const { return maxRecords_; }
    int javaSplitLevel() const { return javaSplitLevel_; }
    bool regenerate() const { return regenerate_; }
    void setRegenerate(bool on) { regenerate_ = on; }
    const QString& workDirName() const { return workDirName_; }
    const QString& instructionFile() const { return instructionFile_; }
    const QString& lastDescription() const { return lastDescription_; }
    const QStringList& messages() const { return messages_; }

private:
    // The parts of the instruction file; each throws the message text of a failure that ends
    // the file.
    QStringList writeModule(QTextStream& out, const QStringList& pduTypes, QStringList& targets,
                            const QString& failFmt, const QString& suffix);
    void writeWorkingSet(QTextStream& out, const QStringList& pduTypes, QStringList& targets, const QString& failFmt,
                         const QString& suffix);
    bool writeSampleValue(QTextStream& out, ValueNode* value, const QString& baseName, QStringList& generated,
                          const QString& itemName);
    QStringList writeEncodingFileValues(QTextStream& out, const QList<Document*>& files, QStringList& generated);
    // The PDU-type targets of a request for all or named types.
    void pduTargets(const QStringList& pduTypes, QStringList& targets, const QString& failFmt, const QString& suffix);
    // Assigns the request and tells whether it differed from the one held.
    bool differs(int flags, const QStringList& names, int maxRecords, int javaSplitLevel) const;

    Asn1Project* project_;
    int maxRecords_;
    int javaSplitLevel_;
    bool regenerate_ = false;
    int flags_;
    QStringList names_;
    QString workDirName_;
    QString instructionFile_;
    QString lastDescription_;
    QStringList messages_;
};

Q_DECLARE_METATYPE(SampleCodeSettings*)
