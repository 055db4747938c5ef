// A type of the compiled specification as the environment shows it: one type handle of the
// run-time's value/type API over the control table that a project's run-time session has
// loaded. Top-level nodes (PDU types) belong to the session and live until it unloads; the
// components, named numbers and information objects below them are built on first use and
// belong to their owner.
#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class CompilerRecord;
class RuntimeSession;
class TypeComponent;
class ValueNode;

// Named number, named bit or enumerator of an INTEGER, BIT STRING or ENUMERATED type.
struct NamedNumber {
    QString identifier;
    qint64 value = 0;
};

// One entry of the choice lists of a component: a PDU number (open-type choices) or a value
// node (value choices), with the label shown for it.
struct ChoiceEntry {
    int pdu = 0;
    ValueNode* value = nullptr;
    QString label;
};

class TypeNode {
public:
    // The value-API type codes that the model tests.
    enum Kind {
        KindUnknown = 0,
        KindBitString = 2,
        KindCharacterString = 5,
        KindChoice = 6,
        KindEmbeddedPdv = 11,
        KindEnumerated = 12,
        KindInteger = 19,
        KindOpenType = 26,
        KindReal = 28,
        KindSequence = 31,
        KindSequenceOf = 32,
        KindSet = 33,
        KindSetOf = 34,
    };

    // The PDU whose type name is `name` (handle 0 when there is none); its lookup name is the
    // name itself.
    TypeNode(RuntimeSession* session, const QString& name);
    // A node from its parts, as the session's catalogue builds them.
    TypeNode(RuntimeSession* session, const void* handle, const QString& name, int kind, const QString& lookupName);
    // The type of PDU `pdu`; its lookup name is its PDU name, or the number when the type is
    // anonymous.
    TypeNode(RuntimeSession* session, int pdu);
    // The type of component `index` of `owner`; `placeholder` marks the type of an unknown
    // extension or alternative.
    TypeNode(TypeNode* owner, int index, bool placeholder);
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
    // The display text of an information-object-class field type; empty otherwise.
    const QString& fieldTypeText() const { return fieldTypeText_; }
    bool isUnknownPlaceholder() const { return isUnknownPlaceholder_; }

    // The components (list types: exactly one, the element), built on first call; empty for
    // types outside the constructed set.
    const QList<TypeComponent*>& components();
    static bool isConstructedKind(int kind);
    bool isConstructed() const { return isConstructedKind(kind_); }
    bool isSimple() const { return !isConstructed(); }
    bool isList() const { return kind_ == KindSequenceOf || kind_ == KindSetOf; }
    bool hasNamedNumbers() const;
    const QList<NamedNumber*>& namedNumbers();
    // Null while the type has no such bound; else a 64-bit number (qulonglong, or for INTEGER
    // qlonglong when the bound is signed).
    QVariant lowerBound();
    QVariant upperBound();
    // The constraint notation, with the CONTAINING text of a contents-constrained type.
    const QString& constraintText();
    // The contained type of a contents-constrained type (null otherwise, and while extended
    // flag 0x20 is set); `rule` receives the environment's index of its ENCODED BY rule, -1 when
    // none.
    TypeNode* containedType(int* rule = nullptr);
    bool isContaining() const;
    // A value of the type can hold an open type: the type is one, or one of its components or
    // its element type can (found once, from the types alone).
    bool mayHoldOpenType();
    // A value of the type can hold an unknown extension or alternative (the components named
    // "vyrUnknownExt" and "vyrUnknownAlt"), in itself or below.
    bool mayHoldUnknownExtension();
    // Plain text as value notation of the type (BMPString, OID-IRI, RELATIVE-OID-IRI,
    // UniversalString, UTF8String): a quoted string, its quotes doubled, with the characters
    // outside printable ASCII as {0,0,row,cell} or {group,plane,row,cell} elements of a
    // character list. Characters the type cannot hold are left out and reported.
    QByteArray valueNotationFromText(const QString& text);
    // The module that defines the type or component, with its line in *line; null when unknown.
    CompilerRecord* sourcePosition(int* line);
    QString kindName() const;
    // Prints "Printing ASN.1 type notation..." and the type's assignment through the run-time's
    // print function of the calling thread's context.
    void printNotation();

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
    int mayHoldOpenType_ = -1;  // -1 not yet known
    int mayHoldUnknownExtension_ = -1;
    QList<TypeComponent*> componentList_;
    QList<NamedNumber*> namedNumberList_;
};

// One information object of the object set that constrains a component (or one value of a
// value-set field of it).
class InformationObject {
public:
    InformationObject(RuntimeSession* session, const void* objectClass, const void* object);
    ~InformationObject();
    InformationObject(const InformationObject&) = delete;
    InformationObject& operator=(const InformationObject&) = delete;

    // "%1 <%2>": the name of the PDU's type (or of its type code) and the object's name; empty
    // without a PDU.
    const QString& typeLabel();

    RuntimeSession* session;
    const void* objectClass;
    const void* object;
    // The object as its set's list keeps it (the searches by key give objects in that form).
    const void* listedObject = nullptr;
    ValueNode* value = nullptr;  // owned; null for a type field
    int pdu = 0;
    QString name;
    QString typeLabelCache;
};

class TypeComponent {
public:
    TypeComponent(TypeNode* owner, int index);
    ~TypeComponent();
    TypeComponent(const TypeComponent&) = delete;
    TypeComponent& operator=(const TypeComponent&) = delete;

    int index() const { return index_; }
    TypeNode* owner() const { return owner_; }
    const void* ownerHandle() const { return ownerHandle_; }
    const QString& identifier() const { return identifier_; }
    TypeNode* type() const { return type_; }
    const void* field() const { return field_; }
    const void* objectClass() const { return objectClass_; }
    int objectSet() const { return objectSet_; }
    const QList<InformationObject*>& objects() const { return objects_; }

    // OPTIONAL, DEFAULT, or an extension addition of a SEQUENCE or SET.
    bool isOptional() const;
    ValueNode* defaultValue();
    const QList<const void*>& relationFields();
    bool isObjectSetExtensible() const;
    void loadObjects();
    QString objectNameOfValue(const void* value);
    int pduOfObject(const QString& name);
    ValueNode* valueForObject(const QString& name, const void* current);
    QList<InformationObject*> matchingObjects(const QList<ValueNode*>& related, bool firstOnly, bool sorted);
    QList<ChoiceEntry> openTypeChoices(const QList<ValueNode*>& related, bool firstOnly);
    QList<ChoiceEntry> valueChoices(const QList<ValueNode*>& related, bool firstOnly);
    QString objectNotation(const QString& name);
    QString classNotation();

    // Two names match by prefix when either starts with the other (case-sensitive).
    static bool matchesByPrefix(const QString& a, const QString& b);

private:
    void walkSet(const void* objectClass, const void* objects, const QVector<int>& path, int depth,
                 const QString& setLabel);
    void readObject(const void* objectClass, const void* object, const QVector<int>& path, int depth,
                    const QString& label);
    void throwApiError(int code) const;

    int index_;
    TypeNode* owner_;
    const void* ownerHandle_;
    QString identifier_;
    TypeNode* type_ = nullptr;
    const void* field_ = nullptr;
    ValueNode* defaultValueNode_ = nullptr;
    bool defaultValueTried_ = false;
    const void* objectClass_ = nullptr;
    int objectSet_ = -1;
    const void* listedObject_ = nullptr;  // the object of the set walked at the moment
    QList<const void*> relationFieldList_;
    QList<InformationObject*> objects_;
};
