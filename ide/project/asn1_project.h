// PENDING: project model. A stand-in for the project object that owns the compiler session and
// the run-time session of one project: it answers what the sessions ask of their project (the
// module names of PDUs and value references, the selected encoding rules) and keeps the
// constraint-checking switch. The project model replaces it in place.
#pragma once

#include <QObject>
#include <QString>

#include "ide/bridge/compiler_session.h"
#include "ide/bridge/runtime_session.h"

class Asn1Project : public QObject {
    Q_OBJECT

public:
    Asn1Project(QObject* parent, const QString& fileName, int productType);
    ~Asn1Project() override;

    CompilerSession& compilerSession() { return compilerSession_; }
    RuntimeSession& runtimeSession() { return runtimeSession_; }
    const QString& fileName() const { return fileName_; }
    int productType() const { return productType_; }

    // The module that defines PDU `index` (isPdu) or value reference `index`, through the
    // compiler session; for a PDU with a position record *flagOut receives its PDU mark.
    QString moduleName(int index, bool isPdu, bool* flagOut);
    // The mask of the selected encoding rules; this stand-in has no settings and selects none.
    int hasEncodingRules() const { return 0; }
    // Switches the run-time's constraint checking off (true) or back on (false).
    void setConstraintCheckingDisabled(bool disabled) { constraintCheckingDisabled_ = disabled; }
    bool isConstraintCheckingDisabled() const { return constraintCheckingDisabled_; }

private:
    QString fileName_;
    int productType_;
    bool constraintCheckingDisabled_ = false;
    // Declared last: the run-time session unloads (and asks the compiler session) before the
    // compiler session releases the control table.
    CompilerSession compilerSession_;
    RuntimeSession runtimeSession_{this};
};
