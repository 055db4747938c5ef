// One ASN.1 value held by the run-time, as the environment wraps it: the root of a PDU value, a
// component or element inside it, or the contents of an open type or CONTAINING value (a root
// of its own that keeps its parent). Only a node without a parent owns and frees its run-time
// value; a child's value lies inside its parent's. The tree is built lazily by `children`;
// every run-time call uses the context that the node's session gives the calling thread, and
// a non-zero value-API code is thrown as an `Exception`.
#pragma once

#include <cstdint>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include "ide/bridge/ptr_list.h"

class RuntimeSession;
class TypeComponent;
class TypeNode;

class ValueNode {
public:
    // A root without a value.
    explicit ValueNode(TypeNode* type);
    // A root over an existing run-time value, which it takes over.
    ValueNode(TypeNode* type, void* value);
    // A child at `index` of `parent` whose value lies at `value` inside the parent's value.
    ValueNode(TypeNode* type, ValueNode* parent, int index, void* value);
    ~ValueNode();
    ValueNode(const ValueNode&) = delete;
    ValueNode& operator=(const ValueNode&) = delete;

    RuntimeSession* session() const { return session_; }
    TypeNode* type() const { return type_; }
    ValueNode* root() const { return root_; }
    int index() const { return index_; }
    TypeComponent* component() const { return component_; }
    void* value() const { return value_; }
    ValueNode* parent() const { return parent_; }
    TypeNode* actualType() const { return actualType_; }
    int encodingRule() const { return encodingRule_; }
    bool isNullNotation() const { return isNullNotation_; }
    bool hasEncoding() const { return hasEncoding_; }
    bool rootMark() const { return rootMark_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label) { label_ = label; }
    const QString& encodingMessage() const { return encodingMessage_; }
    const PtrList<ValueNode>& referencedNodes() const { return referencedNodes_; }
    const PtrList<ValueNode>& dependentNodes() const { return dependentNodes_; }
    const QMap<const void*, ValueNode*>& fieldNodes() const { return fieldNodes_; }

    // ---- The value tree ----
    const PtrList<ValueNode>& children();
    void insertChildNode(TypeComponent* component, int index, uintptr_t* cursor);
    ValueNode* createChild(int index);
    void createEmptyValue();
    void setValue(void* value);
    void setValueCopy(const void* value);
    void copyFrom(const ValueNode& other);
    void refreshChildValues();
    void removeChild(int index);
    void clearContents(bool keepEncoding);
    void releaseValue();
    const QString& valueReference();

    // ---- List elements (SEQUENCE OF and SET OF values) ----
    // Inserts one element at `index` (0 to the element count): a copy of the source's value,
    // or a new initial value without source; the new element's node, null for a type that is
    // no list.
    ValueNode* insertElement(int index, ValueNode* source = nullptr);
    // Inserts `count` elements at `index` of a linked-list value, as `insertElement` does.
    void insertLinkedElements(int index, int count, ValueNode* source = nullptr);
    // Grows the list with initial values or drops elements from its end.
    void setElementCount(int count);
    // Moves the elements first..last (both included) so that they start at position `to` of
    // the resulting list; code 14 when the run does not fit the list.
    void moveElements(int first, int last, int to);

    // ---- Contents of open-type and CONTAINING values ----
    // Makes the contained child, `actualType` and `encoding` agree with the run-time value.
    void updateEncoding();
    const QByteArray& encoding(int* rule = nullptr);
    void setContentsEncoding(const QByteArray& bytes);
    void setActualType(TypeNode* type);
    TypeNode* resolvedActualType();

    // ---- Paths ----
    // Appends the node's path elements in form 0-4.
    void pathElements(QStringList& path, int form);
    // The node named by a form-3 path, searched from this node at `position`; null when none.
    ValueNode* findNode(const QStringList& path, int form, int position);
    // The component indexes from the start type (the result) down to the node.
    TypeNode* indexPath(QVector<int>& indexes);
    // Fills the path-constraint record (a VyrConstraintPath) for the node's place.
    void collectPathConstraints(void* record);

private:
    bool typeIsContentsHolder() const;
    // Clears the node and stores a value made for it whole (a new or copied one).
    void replaceValue(void* fresh);
    void linkChild();
    void throwApiError(int code, int extra = 0) const;

    RuntimeSession* session_ = nullptr;
    TypeNode* type_ = nullptr;
    ValueNode* root_ = nullptr;
    int index_ = -1;
    bool rootMark_ = false;
    TypeComponent* component_ = nullptr;
    void* value_ = nullptr;
    ValueNode* parent_ = nullptr;
    TypeNode* actualType_ = nullptr;
    int encodingRule_ = -1;
    bool unknownTypeWarned_ = false;
    bool isNullNotation_ = false;
    bool hasEncoding_ = false;
    bool constraintMark_ = false;
    int realForm_ = 0;
    QString label_;
    QString valueReferenceName_;
    QString encodingMessage_;
    PtrList<ValueNode> children_;
    QByteArray encoding_;
    PtrList<ValueNode> referencedNodes_;
    PtrList<ValueNode> dependentNodes_;
    QMap<const void*, ValueNode*> fieldNodes_;
};

// Saves the run-time settings of the session's context for the calling thread (report,
// decoding and encoding flags, encoding rules) and resets its CSV conversion context; puts them
// back, clears the session's temporary-reconfiguration mark and resets the CSV context again
// when it ends. Declared around the coding of single values, so that coding a value leaves
// the project's run-time settings as they were.
class RuntimeFlagsSaver {
public:
    explicit RuntimeFlagsSaver(RuntimeSession* session);
    ~RuntimeFlagsSaver();
    RuntimeFlagsSaver(const RuntimeFlagsSaver&) = delete;
    RuntimeFlagsSaver& operator=(const RuntimeFlagsSaver&) = delete;

private:
    RuntimeSession* session_;
    uint32_t reportFlags_ = 0;
    uint32_t decodingFlags_ = 0;
    uint32_t encodingFlags_ = 0;
    int32_t encodingRules_ = -1;
};

// The contents part of an open-type value's display text: what follows the first " : " (else
// the first "<"), without the closing bracket; empty without "<". `position` receives the place
// of the "<" (or of the blank before it).
QString splitOpenTypeText(const QString& text, int* position = nullptr);
