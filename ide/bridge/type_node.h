// A type of the compiled specification as the environment shows it: one type handle of the
// run-time's value/type API over the control table that a project's run-time session has
// loaded. Top-level nodes (PDU types) belong to the session and live until it unloads.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class CompilerRecord;
class RuntimeSession;
class TypeComponent;
class NamedNumber;

class TypeNode {
public:
    // The PDU whose type name is `name` (handle 0 when there is none); its lookup name is the
    // name itself.
    TypeNode(RuntimeSession* session, const QString& name);
    // A node from its parts, as the session's catalogue builds them.
    TypeNode(RuntimeSession* session, const void* handle, const QString& name, int kind, const QString& lookupName);
    // The type of PDU `pdu`; its lookup name is its PDU name, or the number when the type is
    // anonymous.
    TypeNode(RuntimeSession* session, int pdu);
    ~TypeNode();
    TypeNode(const TypeNode&) = delete;
    TypeNode& operator=(const TypeNode&) = delete;

    RuntimeSession* session() const { return session_; }
    const void* handle() const { return handle_; }
    TypeNode* parent() const { return parent_; }
    // The component index in the parent; -1 for a top-level node.
    int index() const { return index_; }
    // The type reference name; empty for an anonymous type.
    const QString& name() const { return name_; }
    // The value-API type code 0-43.
    int kind() const { return kind_; }
    // The name under which the session's PDU catalogue keeps the type.
    const QString& lookupName() const { return lookupName_; }

private:
    RuntimeSession* session_;
    const void* handle_ = nullptr;
    CompilerRecord* sourceModule_ = nullptr;
    int sourceLine_ = 0;
    TypeNode* parent_ = nullptr;
    int index_ = -1;
    QString name_;
    int kind_ = 0;
    QString lookupName_;
    QString constraintTextCache_;
    QVariant lowerBoundCache_;
    QVariant upperBoundCache_;
    QString fieldTypeText_;
    bool isUnknownPlaceholder_ = false;
    QList<TypeComponent*> componentList_;
    QList<NamedNumber*> namedNumberList_;
};
