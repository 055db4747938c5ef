// A project's binding to the run-time over the control table of its last successful compile:
// the run-time context of the GUI thread and one copy of it for every other thread, and the
// catalogues built from the control table (the PDU types by name with their type nodes and
// value-reference names, the value references by name with their run-time values). Lookups by
// name, ASN.1 path or PDU number; the project's run-time flags; the run-time trace file; and
// the conversion of run-time and value-API codes into `Exception`s.
#pragma once

#include <QHash>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include "runtime/core/world.h"

class Asn1Project;
class TypeNode;
class ValueNode;
class WorkerTask;

class RuntimeSession {
public:
    // A value reference as the catalogue keeps it.
    struct ValueEntry {
        QString name;          // the value name (qualified "Module.value" when needed)
        QString pduName;       // the name of its PDU type in the PDU catalogue
        const void* value = nullptr;  // the run-time value, inside the control table
    };
    using ValueMap = QMap<QString, ValueEntry>;

    explicit RuntimeSession(Asn1Project* project);
    ~RuntimeSession();
    RuntimeSession(const RuntimeSession&) = delete;
    RuntimeSession& operator=(const RuntimeSession&) = delete;

    // Sets up the GUI thread's context over the control table and builds the catalogues; the
    // rule mask holds the mask bits of the rules compiled into the table. 0, or the run-time's
    // code (nothing is loaded then).
    int load(const void* controlTable, int ruleMask);
    void unload();

    // The calling thread's context: the GUI world on the GUI thread, the copied worker world on
    // any other (ended and copied afresh from the GUI world when `reinitialise`). Null when
    // nothing is loaded. A failed copy is thrown as an `Exception`.
    VyrGlobal* context(bool reinitialise = false);

    TypeNode* findType(const QString& text);
    TypeNode* typeForPdu(int pdu);
    int pduNumber(const QString& text);
    bool canIdentifyPdu() const;
    bool hasEncodingRule(int rule) const;
    // Whether the encoders write the decoded value that an open type holds (the automatic
    // coding of open types is on, and the table allows it); without it an open type is written
    // from the octets it keeps, and one that holds a decoded value cannot be encoded.
    bool encodesDecodedOpenTypes();

    const QStringList& pduNames() const { return pduNames_; }
    const QStringList& markedPduNames() const { return markedPduNames_; }
    const QStringList& pduValueNames(const QString& pduName) const;
    int valueReferenceCount() const;
    int valueIndex(const QString& valueName);
    const ValueMap& valueMap();
    TypeNode* valueType(const ValueEntry& entry);
    ValueNode* buildValue(const QString& valueName, bool reportErrors);
    ValueNode* createValue(const QString& typeName);
    // A printing operation of the value/type API on the type (1 type notation, 2 constraint
    // notation); empty without context, type or text.
    QString typeText(int operation, TypeNode* type);

    // The encode/decode test of the value references (all of them, or the one named) under the
    // selected rules; the report goes through the print function of the calling thread's
    // context. Progress goes to the task, whose cancel request ends the run after a value.
    void runTests(WorkerTask* task, const QString& valueName);
    // The rule text handed to the test driver for the selected rules.
    QString testRuleText() const;

    // The project's run-time settings on the GUI world: run-time flags, extended-flag bits,
    // report flags, value-API flags and the print length of contents.
    void configure(int runtimeFlags, int extendedBits, int reportFlags, int apiFlags, int printLength);
    // The report flags of the calling thread's context.
    void setReportFlags(int reportFlags);
    bool setTraceFile(const QString& fileName);
    void closeTraceFile();
    const QString& traceFileName() const { return traceFile_; }

    // Throw an `Exception` for a non-zero code: the given message, else the run-time's (or the
    // value API's) last text, else the code's text.
    static void throwRuntimeError(RuntimeSession* session, int code, const QString& message);
    static void throwApiError(RuntimeSession* session, int code, const QString& message, int extra);

    // The PDU name of PDU `pdu` whose type is named `typeName`: the name itself, or
    // "Module.Name" when several PDUs carry the name; empty when that module is unknown.
    QString pduName(int pdu, const QString& typeName);
    // The type name PDU `pdu` is offered under: its type's name, or for the copy that the
    // compiler makes of a contained type, the name of the type it copies; empty when none.
    QString offeredTypeName(int pdu) const { return offeredTypeNames_.value(pdu); }

    Asn1Project* project() const { return project_; }
    const void* controlTable() const { return controlTable_; }
    int ruleMask() const { return ruleMask_; }
    // Set while the run-time coder has switched the report and debug flags off for coding
    // single values.
    bool isTemporarilyReconfigured() const { return temporarilyReconfigured_; }
    void setTemporarilyReconfigured(bool reconfigured) { temporarilyReconfigured_ = reconfigured; }

private:
    struct PduEntry {
        TypeNode* type = nullptr;
        QStringList valueNames;
    };

    static void resetWorld(VyrGlobal* world);

    Asn1Project* project_;
    const void* controlTable_ = nullptr;
    QString traceFile_;
    VyrGlobal* traceWorld_ = nullptr;  // the context that has the trace file open
    int ruleMask_ = 0;
    bool temporarilyReconfigured_ = false;
    VyrGlobal guiWorld_{};
    VyrGlobal workerWorld_{};
    QMutex mutex_;
    QHash<QString, PduEntry> pduCatalogue_;
    QStringList pduNames_;
    QStringList markedPduNames_;
    ValueMap valueMap_;
    QHash<int, TypeNode*> typesByPdu_;
    QHash<QString, ValueEntry> valueCatalogue_;
    QSet<QString> duplicatePduNames_;
    QHash<int, QString> offeredTypeNames_;  // PDU number -> the type name it is offered under
};
