// A project's handle on the compiler library linked into the program: it compiles the
// project's ASN.1 on the worker thread with progress into the running task, keeps the control
// table of the last successful compile until it is released, and tells where a PDU type, a
// value reference or a component was defined (module and line) from the position tables that
// the library fills after a compile.
#pragma once

#include <QList>
#include <QString>

struct compiler_context;
class TypeNode;
class WorkerTask;

// One record of a library or run-time table whose first member is a C-string name; here a
// module record of the compile result (module name, object identifier in braces or null, file
// name or null).
class CompilerRecord {
public:
    explicit CompilerRecord(const void* record) : record_(record) {}

    // The record's first C string: for a module record the module name.
    QString name() const;
    // The module record's object identifier text ("{...}") and file name; empty when none.
    QString objectIdentifier() const;
    QString fileName() const;

private:
    const void* record_;
};

class CompilerSession {
public:
    CompilerSession();
    ~CompilerSession();
    CompilerSession(const CompilerSession&) = delete;
    CompilerSession& operator=(const CompilerSession&) = delete;

    // Compiles on the worker thread inside `task`, which gets the library's progress and whose
    // cancel request stops the compile. The caller releases the previous result first. Returns
    // the library's status: 0 success (the control table is then kept), 116 cancelled, 6, 105,
    // 106, 132.
    int compile(WorkerTask* task, const QString& options, const QString& errorFile);
    // A compile with a context of its own and no result kept (the outline of the ASN.1 files).
    static int compileOnce(const QString& options, const QString& errorFile);
    // Gives the last result back to the library; nothing without one. Returns the context.
    compiler_context* release();

    // The library context (its result tables are read by the position lookups).
    compiler_context* context() const { return context_; }
    // The control table of the last successful compile, null when none.
    void* result() const { return result_; }
    // The error-file name of the last compile; empty after release.
    const QString& errorFile() const { return errorFile_; }
    // The module records of the result (built by the first position lookup).
    const QList<CompilerRecord*>& modules() const { return modules_; }

    // Where PDU `pdu` (1-based), value reference `index` (0-based) or component `component` of
    // `type` (-1: the type itself) was defined: the module record, with its line in *line (and
    // the record's kind in *kind). A non-zero *kind on entry must match. Null when not found;
    // the out values are then left as they were. The records stay valid until release.
    CompilerRecord* pduLocation(int pdu, int* line, int* kind);
    CompilerRecord* valueLocation(int index, int* line, int* kind);
    CompilerRecord* componentLocation(TypeNode* type, int* line, int component);
    // Where the type's own entry was defined: a named type's assignment (whichever component
    // uses it), an anonymous type's place inside its parent; null when not found.
    CompilerRecord* typeLocation(TypeNode* type, int* line);
    // The module that defines PDU `key` (isPdu) or value reference `key`; empty when none. For
    // a PDU with a position record, *pduMark (when given) receives its PDU mark.
    QString moduleName(int key, bool isPdu, bool* pduMark);

private:
    CompilerRecord* lookup(const void* rows, int rowCount, int key, int* line, int* kind);

    compiler_context* context_;
    void* result_ = nullptr;
    QString errorFile_;
    QList<CompilerRecord*> modules_;
};
