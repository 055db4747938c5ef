// One ASN.1 value held by the run-time, as the environment wraps it: the root of a PDU value, a
// component or element inside it, or the contents of an open type or CONTAINING value (a root
// of its own that keeps its parent). Only a node without a parent owns and frees its run-time
// value; a child's value lies inside its parent's. The tree is built lazily by `children` (and
// the element nodes of a list up to the one asked for by `childAt`);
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
#include "runtime/core/world.h"

class RuntimeSession;
struct ChoiceEntry;
class TypeComponent;
class TypeNode;

class ValueNode {
public:
    // A root without a value.
    explicit ValueNode(TypeNode* type);
    // A root without a value in `session`, whose type may be null: such a root takes its type
    // from the value assignment of the text it is first given.
    ValueNode(RuntimeSession* session, TypeNode* type);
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
    // The child nodes, all of them built.
    const PtrList<ValueNode>& children();
    // The number of child values; the elements of a SET OF or SEQUENCE OF are counted without
    // building their nodes.
    int childCount();
    // The child at `i` (null for an absent component or out of range). The elements of a list
    // get their nodes up to `i` only, in order, so that the rows shown of a long list cost
    // the nodes of those rows.
    ValueNode* childAt(int i);
    // Some child value is there (a list has elements), found without building element nodes.
    bool hasChildValues();
    // The child nodes built so far: for a list, those of its first elements.
    int builtChildCount() const { return children_.size(); }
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

    // ---- Text input and validity ----
    // The bytes that the value-notation reader gets for a text typed or pasted for a value of
    // the type: single-byte string types get one byte per character (illegal characters become
    // "?" and are reported in the diagnostic pane), the Unicode string types get characters
    // beyond printable ASCII rewritten as {group, plane, row, cell} elements of a character
    // list; text that is UTF-8 shown as separate 8-bit characters is decoded first.
    static QByteArray inputBytes(TypeNode* type, const QString& text);
    // The code points of the UTF-8 sequences in the bytes (other bytes as themselves), decoded
    // once more when the result still holds sequences; empty when no sequence decodes.
    static QVector<uint32_t> decodeNestedUtf8(const QByteArray& bytes);
    // The text starts with an odd number of double quotes (two are an escaped quote).
    static bool hasOpeningQuote(const QString& text);
    // A constraint-check diagnostic path concerns the node of `path` when it is that path or
    // continues it with "." (1.23 does not concern 1.2).
    static bool diagnosticConcerns(const QString& diagnostic, const QString& path);

    // The node's value meets its constraints, those of the whole PDU that concern it, and
    // holds no open type without contents; with `wantMessage` the message says why not.
    bool isValid(QString& message, bool wantMessage);
    bool isValid();
    // Every node is valid (checked in order up to the first invalid one); true for none.
    static bool allValid(const QList<ValueNode*>& nodes);
    // The whole PDU's constraint check finds no violation that concerns this node (or its
    // element `element`, -1 for none).
    bool checkPduConstraints(QString& message, int element, bool wantMessage);
    bool hasUninitializedOpenType(QString& message, bool wantMessage);
    static bool containsUninitializedOpenType(VyrGlobal* world, const void* type, const void* value);
    // The node's type is an open type, or its component (or a part below it) is under a
    // relation or table constraint whose object set is not extensible (any object set with
    // `includeExtensible`).
    bool dependsOnRelations(bool includeExtensible);
    // The last own-constraint check found the violation at this node itself.
    bool constraintMark() const { return constraintMark_; }

    // ---- Value notation and display texts ----
    // The value notation of the node's value (a held message: its bytes in hexadecimal for the
    // binary rules, as text otherwise); empty, with a message in the diagnostic pane, when the
    // value cannot be printed.
    QString valueNotation(bool withActualType, bool realInBraces);
    // The value column's short text of open-type, contents-constrained, bit-string,
    // octet-string and REAL values; empty for the other kinds.
    QString displayText();
    // The first `limit` characters of the value's display text (the run-time's short form:
    // bare digits of bits and octets, quoted characters) and in *length the whole text's
    // length, made without the rest: for a bit string, octet string or character string only,
    // null for the other kinds and when there is no value.
    QString displayPrefix(int limit, qint64* length);
    // The value notations of the nodes that depend on this one, depth first.
    void dependentNotations(QStringList& notations);
    // A braced list of quoted strings and {0, 0, row, cell} elements folded into one quoted
    // string; the text unchanged when an element lies outside the Basic Multilingual Plane.
    static QString foldCharacterList(const QString& text);
    int realForm() const { return realForm_; }
    // Writes "Printing ASN.1 value notation..." with the assignment head `name` and the type's
    // name to the run-time's print output, then the value itself; nothing without value or type.
    void printValueNotation(const QString& name);
    // Prints the notation of the open type's information object `name` (with the class's
    // notation first when `withClass`) into the project's trace; nothing without a component
    // or when the trace file cannot be opened.
    void printInformationObject(const QString& name, bool withClass);

    // ---- Contents of open-type and CONTAINING values ----
    // Makes the contained child, `actualType` and `encoding` agree with the run-time value.
    void updateEncoding();
    const QByteArray& encoding(int* rule = nullptr);
    void setContentsEncoding(const QByteArray& bytes);
    // The value, or a value nested in it, is contents-constrained and the run-time keeps its
    // contents decoded: such contents are encoded again from the decoded value when the PDU is
    // written, so they follow the automatic encoding and decoding of contained values.
    bool hasAutoEncodedContents();
    // Turns the node into a held message: the bytes of one message in a rule, with the text
    // that says why it did not decode; no value.
    void setRawEncoding(const QByteArray& bytes, int rule, const QString& message);
    // Append to a held message (nothing otherwise).
    void appendEncodingBytes(const QByteArray& bytes);
    void appendEncodingFill(char byte, int count);
    // The rule in which pasted data is read: -1 when it is not an encoding (value notation
    // follows), else the detected rule (0 BER for hexadecimal, 7 XER for text starting with
    // "<", 11 value notation), replaced by the node's own rule when both are binary rules or
    // both XML rules. *hexadecimal tells whether the text was hexadecimal digits.
    static int detectContentsRule(const QByteArray& data, int nodeRule, bool heldMessage, bool* hexadecimal);
    // Sets the value from bytes typed, pasted or read: an encoding (hexadecimal, XML, CSV) the
    // run-time coder decodes, else value notation; data that looks like an encoding but reads
    // neither way is kept as a held message. `remaining` (optional) gives the length of the
    // text still to read and receives what is left unread.
    void setContentsFromData(const QByteArray& data, int* remaining, bool detect);
    // Sets the value from typed text (see `inputBytes`); for a field that other nodes' relation
    // constraints refer to, also its object label and the dependent nodes. 0 set, 1 dependents
    // set too, 2 nothing to set.
    int setContentsFromText(const QString& text, const QStringList& path, int* position, int* remaining, bool detect);
    void setActualType(TypeNode* type);
    TypeNode* resolvedActualType();
    // The types an open-type node may hold: its component's choices for the referenced nodes
    // (*narrowed tells whether the relations narrowed them), or every PDU of the session for an
    // open type outside a table constraint; empty for other nodes.
    QList<ChoiceEntry> actualTypeChoices(bool* narrowed);
    // The value choices of the open type's component whose label is `label`.
    QList<ChoiceEntry> labelledValueChoices(const QString& label);
    // The notation of the component's first information object whose name matches `name` by
    // prefix; empty when there is none.
    QString informationObjectText(const QString& name);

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
    bool isListValue() const;
    // Builds the nodes of the list's elements up to `count` (of `total`); the cursor remembers
    // where the next one starts.
    void extendList(int count, int total);
    // Builds the nodes of the elements not built yet.
    void completeList();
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
    // A list whose first elements only have nodes: the run-time cursor after the last of them
    // (valid while the list value is `listCursorValue_`), and the element count read for
    // `listLengthValue_` (-1 when not read).
    bool partialList_ = false;
    uintptr_t listCursor_ = 0;
    void* listCursorValue_ = nullptr;
    int listLength_ = -1;
    void* listLengthValue_ = nullptr;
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
