#include "ide/bridge/type_node.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <memory>

#include "ide/bridge/compiler_session.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/api/type_api.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/control_table.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"

namespace {

QString textOf(const char* text) { return text != nullptr ? QString::fromLocal8Bit(text) : QString(); }

QString typeNameOf(VyrGlobal* world, const void* handle) {
    return world != nullptr && handle != nullptr ? textOf(vyrIaGetTypeName(world, handle)) : QString();
}

VyrGlobal* worldOf(RuntimeSession* session) { return session != nullptr ? session->context() : nullptr; }

// A run-time text block as a QString; the block is released.
QString takeText(VyrGlobal* world, char* text) {
    if (text == nullptr)
        return QString();
    QString result = QString::fromLocal8Bit(text);
    vyrIaFreeText(world, text);
    return result;
}

// The first 16 bits of a setting: a PDU number.
int pduWord(const void* setting) {
    return setting != nullptr ? int(*static_cast<const uint16_t*>(setting)) : 0;
}

}  // namespace

// ---- TypeNode ---------------------------------------------------------------------------------

TypeNode::TypeNode(RuntimeSession* session, const QString& name) : session_(session), name_(name), lookupName_(name) {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    const QByteArray local = name.toLocal8Bit();
    handle_ = vyrIaFindPduByName(world, local.constData());
    kind_ = int(vyrIaGetAsn1Type(world, handle_));
}

TypeNode::TypeNode(RuntimeSession* session, const void* handle, const QString& name, int kind,
                   const QString& lookupName)
    : session_(session), handle_(handle), name_(name), kind_(kind), lookupName_(lookupName) {}

TypeNode::TypeNode(RuntimeSession* session, int pdu) : session_(session) {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    handle_ = vyrIaGetTypeHandle(world, uint32_t(pdu));
    name_ = typeNameOf(world, handle_);
    lookupName_ = name_.isEmpty() ? QString::number(pdu) : session_->pduName(pdu, name_);
    kind_ = int(vyrIaGetAsn1Type(world, handle_));
}

TypeNode::TypeNode(TypeNode* owner, int index, bool placeholder)
    : session_(owner->session()), parent_(owner), index_(index), isUnknownPlaceholder_(placeholder) {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    handle_ = vyrIaGetComponentType(world, owner->handle(), uint32_t(index));
    name_ = typeNameOf(world, handle_);
    kind_ = int(vyrIaGetAsn1Type(world, handle_));
    const QString fieldText = handle_ != nullptr ? takeText(world, vyrIaClassFieldTypeText(world, handle_)) : QString();
    if (!fieldText.isEmpty())
        fieldTypeText_ = kind_ == KindOpenType ? fieldText : QStringLiteral("%1 <%2>").arg(kindName(), fieldText);
}

TypeNode::~TypeNode() {
    qDeleteAll(componentList_);
    qDeleteAll(namedNumberList_);
}

bool TypeNode::isConstructedKind(int kind) {
    switch (kind) {
    case KindCharacterString:
    case KindChoice:
    case KindEmbeddedPdv:
    case KindSequence:
    case KindSequenceOf:
    case KindSet:
    case KindSetOf:
        return true;
    default:
        return false;
    }
}

const QList<TypeComponent*>& TypeNode::components() {
    if (!componentList_.isEmpty() || !isConstructed())
        return componentList_;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return componentList_;
    int count = int(vyrIaGetComponentCount(world, handle_));
    // A list type has its element type as its one component, whatever the API counts.
    if (count == 0 && isList())
        count = 1;
    for (int i = 0; i < count; ++i)
        componentList_.append(new TypeComponent(this, i));
    return componentList_;
}

bool TypeNode::hasNamedNumbers() const {
    if (kind_ != KindBitString && kind_ != KindEnumerated && kind_ != KindInteger)
        return false;
    VyrGlobal* world = worldOf(session_);
    return world != nullptr && vyrIaGetComponentCount(world, handle_) != 0;
}

const QList<NamedNumber*>& TypeNode::namedNumbers() {
    if (!namedNumberList_.isEmpty() || (kind_ != KindBitString && kind_ != KindEnumerated && kind_ != KindInteger))
        return namedNumberList_;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return namedNumberList_;
    const uint32_t count = vyrIaGetComponentCount(world, handle_);
    for (uint32_t i = 0; i < count; ++i) {
        auto* number = new NamedNumber;
        number->identifier = textOf(vyrIaGetComponentName(world, handle_, i));
        number->value = vyrIaGetNamedNumberValue(world, handle_, i);
        namedNumberList_.append(number);
    }
    return namedNumberList_;
}

QVariant TypeNode::upperBound() {
    VyrGlobal* world = worldOf(session_);
    if (upperBoundCache_.isNull() && world != nullptr && vyrIaHasUpperBound(world, handle_)) {
        if (kind_ == KindInteger) {
            ia_bound bound;
            vyrIaGetIntegerUpperBound(world, handle_, &bound);
            upperBoundCache_ = bound.is_unsigned != 0 ? QVariant(qulonglong(bound.value)) : QVariant(qlonglong(bound.value));
        } else {
            const uint32_t size = vyrIaGetUpperBound(world, handle_);
            if (size != 0xFFFFFFFFu)
                upperBoundCache_ = QVariant(qulonglong(size));
        }
    }
    return upperBoundCache_;
}

QVariant TypeNode::lowerBound() {
    VyrGlobal* world = worldOf(session_);
    if (lowerBoundCache_.isNull() && world != nullptr && vyrIaHasLowerBound(world, handle_)) {
        if (kind_ == KindInteger) {
            ia_bound bound;
            vyrIaGetIntegerLowerBound(world, handle_, &bound);
            lowerBoundCache_ = bound.is_unsigned != 0 ? QVariant(qulonglong(bound.value)) : QVariant(qlonglong(bound.value));
        } else {
            const uint32_t size = vyrIaGetLowerBound(world, handle_);
            if (size != 0xFFFFFFFFu)
                lowerBoundCache_ = QVariant(qulonglong(size));
        }
    }
    return lowerBoundCache_;
}

const QString& TypeNode::constraintText() {
    if (!constraintTextCache_.isEmpty() || session_ == nullptr)
        return constraintTextCache_;
    constraintTextCache_ = session_->typeText(2, this);
    if (isContaining()) {
        int rule = -1;
        containedType(&rule);
        if (!constraintTextCache_.isEmpty())
            constraintTextCache_ += QLatin1Char(' ');
        constraintTextCache_ += rule != -1
                                    ? QStringLiteral("(CONTAINING ... ENCODED BY %1)").arg(EncodingRules::name(rule))
                                    : QStringLiteral("(CONTAINING ...)");
    }
    return constraintTextCache_;
}

namespace {

enum class Held { OpenType, UnknownExtension };

bool isUnknownComponentName(const char* name) {
    return name != nullptr && (std::strcmp(name, "vyrUnknownExt") == 0 || std::strcmp(name, "vyrUnknownAlt") == 0);
}

// Whether a value of the type (a value-API type code: 5, 6, 11, 31 and 33 have components, 32
// and 34 an element type, 26 is an open type) can hold what is asked: an open type, or the
// placeholder component of unknown extensions or alternatives. A type met again on the way
// down adds nothing: what it can hold is found where it was first met.
bool typeMayHold(VyrGlobal* world, const void* type, Held held, QSet<const void*>& seen) {
    if (type == nullptr || seen.contains(type))
        return false;
    seen.insert(type);
    switch (vyrIaGetAsn1Type(world, type)) {
    case 26:
        return held == Held::OpenType;
    case 5:
    case 6:
    case 11:
    case 31:
    case 33: {
        const uint32_t count = vyrIaGetComponentCount(world, type);
        for (uint32_t i = 0; i < count; ++i)
            if (held == Held::UnknownExtension && isUnknownComponentName(vyrIaGetComponentName(world, type, i)))
                return true;
        for (uint32_t i = 0; i < count; ++i)
            if (typeMayHold(world, vyrIaGetComponentType(world, type, i), held, seen))
                return true;
        return false;
    }
    case 32:
    case 34:
        return typeMayHold(world, vyrIaGetComponentType(world, type, 0), held, seen);
    default:
        return false;
    }
}

// The answer kept in `cache` (-1 while not known).
bool cachedMayHold(RuntimeSession* session, const void* handle, Held held, int& cache) {
    if (cache < 0) {
        VyrGlobal* world = worldOf(session);
        if (world == nullptr)
            return true;
        QSet<const void*> seen;
        cache = typeMayHold(world, handle, held, seen) ? 1 : 0;
    }
    return cache == 1;
}

}  // namespace

bool TypeNode::mayHoldOpenType() { return cachedMayHold(session_, handle_, Held::OpenType, mayHoldOpenType_); }

bool TypeNode::mayHoldUnknownExtension() {
    return cachedMayHold(session_, handle_, Held::UnknownExtension, mayHoldUnknownExtension_);
}

bool TypeNode::isContaining() const {
    VyrGlobal* world = worldOf(session_);
    return world != nullptr && vyrIaIsContainingType(world, handle_);
}

TypeNode* TypeNode::containedType(int* rule) {
    if (!isContaining())
        return nullptr;
    VyrGlobal* world = worldOf(session_);
    if (rule != nullptr)
        *rule = EncodingRules::indexFromRuntimeId(vyrIaGetContainedRules(world, handle_));
    const int pdu = vyrIaGetContainedPdu(world, handle_);
    if (pdu == 0 || (vyrGetExtendedFlags(world) & 0x20u) != 0)
        return nullptr;
    return session_->typeForPdu(pdu);
}

CompilerRecord* TypeNode::sourcePosition(int* line) {
    Asn1Project* project = session_ != nullptr ? session_->project() : nullptr;
    if (sourceModule_ == nullptr && project != nullptr) {
        int found = sourceLine_;
        sourceModule_ = project->compilerSession().componentLocation(parent_ != nullptr ? parent_ : this, &found,
                                                                     parent_ != nullptr ? index_ : -1);
        if (sourceModule_ != nullptr)
            sourceLine_ = found;
    }
    if (line != nullptr)
        *line = sourceLine_;
    return sourceModule_;
}

QString TypeNode::kindName() const {
    if (kind_ == KindUnknown && !fieldTypeText_.isEmpty())
        return fieldTypeText_;
    return typeKindName(kind_);
}

void TypeNode::printNotation() {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    vyrPrint(world, "Printing ASN.1 type notation...\n\n");
    vyrIaPrintTypeNotation(world, handle_, 0);
}

// ---- InformationObject ------------------------------------------------------------------------

InformationObject::InformationObject(RuntimeSession* session, const void* objectClass, const void* object)
    : session(session), objectClass(objectClass), object(object) {}

InformationObject::~InformationObject() { delete value; }

const QString& InformationObject::typeLabel() {
    if (typeLabelCache.isEmpty() && pdu > 0 && session != nullptr) {
        TypeNode* type = session->typeForPdu(pdu);
        QString typeName = type != nullptr ? type->name() : QString();
        if (typeName.isEmpty())
            typeName = textOf(vyrIaTypeCodeName(uint32_t(type != nullptr ? type->kind() : 0)));
        typeLabelCache = QStringLiteral("%1 <%2>").arg(typeName, name);
    }
    return typeLabelCache;
}

// ---- TypeComponent ----------------------------------------------------------------------------

TypeComponent::TypeComponent(TypeNode* owner, int index)
    : index_(index), owner_(owner), ownerHandle_(owner->handle()) {
    VyrGlobal* world = worldOf(owner->session());
    if (world != nullptr) {
        identifier_ = textOf(vyrIaGetComponentName(world, ownerHandle_, uint32_t(index)));
        field_ = vyrIaGetComponentField(world, ownerHandle_, uint32_t(index));
    }
    const bool placeholder = identifier_ == QLatin1String("vyrUnknownExt") || identifier_ == QLatin1String("vyrUnknownAlt");
    type_ = new TypeNode(owner, index, placeholder);
}

// The value nodes of the objects and the default value hold the component's type: they go
// first.
TypeComponent::~TypeComponent() {
    qDeleteAll(objects_);
    delete defaultValueNode_;
    delete type_;
}

void TypeComponent::throwApiError(int code) const { RuntimeSession::throwApiError(owner_->session(), code, QString(), 0); }

bool TypeComponent::matchesByPrefix(const QString& a, const QString& b) { return a.startsWith(b) || b.startsWith(a); }

bool TypeComponent::isOptional() const {
    VyrGlobal* world = worldOf(owner_->session());
    if (world == nullptr)
        return false;
    const int kind = owner_->kind();
    if ((kind == TypeNode::KindSequence || kind == TypeNode::KindSet) &&
        vyrIaIsExtensionAddition(world, ownerHandle_, uint32_t(index_)))
        return true;
    return vyrIaIsComponentOptional(world, ownerHandle_, uint32_t(index_));
}

ValueNode* TypeComponent::defaultValue() {
    if (defaultValueTried_)
        return defaultValueNode_;
    VyrGlobal* world = worldOf(owner_->session());
    if (world == nullptr || !vyrIaComponentHasDefault(world, ownerHandle_, uint32_t(index_)))
        return nullptr;
    defaultValueTried_ = true;
    const uintptr_t address = vyrIaGetComponentDefault(world, ownerHandle_, uint32_t(index_));
    auto node = std::make_unique<ValueNode>(type_);
    node->setValueCopy(reinterpret_cast<const void*>(address));
    defaultValueNode_ = node.release();
    return defaultValueNode_;
}

const QList<const void*>& TypeComponent::relationFields() {
    VyrGlobal* world = worldOf(owner_->session());
    if (!relationFieldList_.isEmpty() || world == nullptr ||
        !vyrIaHasRelationConstraint(world, ownerHandle_, uint32_t(index_)))
        return relationFieldList_;
    const uint32_t count = vyrIaRelationFieldCount(world, type_->handle());
    for (uint32_t i = 0; i < count; ++i)
        if (const ct_field_entry* field = vyrIaRelationField(world, type_->handle(), i))
            relationFieldList_.append(field);
    return relationFieldList_;
}

bool TypeComponent::isObjectSetExtensible() const {
    VyrGlobal* world = worldOf(owner_->session());
    if (world == nullptr || (!vyrIaHasRelationConstraint(world, ownerHandle_, uint32_t(index_)) &&
                             !vyrIaHasTableConstraint(world, ownerHandle_, uint32_t(index_))))
        return false;
    const uint32_t set = vyrIaComponentObjectSet(world, field_);
    return set != 0xFFFFFFFFu && vyrIaObjectSetIsExtensible(world, set);
}

void TypeComponent::loadObjects() {
    VyrGlobal* world = worldOf(owner_->session());
    if (world == nullptr || !objects_.isEmpty() || !vyrIaHasTableConstraint(world, ownerHandle_, uint32_t(index_)))
        return;
    objectSet_ = vyrIaTypeObjectSet(world, type_->handle());
    if (objectSet_ == -1)
        return;
    objectClass_ = vyrIaGetObjectSetClass(world, uint32_t(objectSet_));
    uint32_t* block = vyrIaClassFieldPath(world, type_->handle());
    if (block == nullptr)
        return;
    QVector<int> path;
    for (uint32_t i = 0; i < block[0]; ++i)
        path.append(int(block[i + 1]));
    vyrIaFreeText(world, reinterpret_cast<char*>(block));
    const char* setName = vyrIaGetObjectSetName(world, uint32_t(objectSet_));
    if (objectClass_ == nullptr || setName == nullptr)
        return;
    walkSet(objectClass_, vyrIaGetObjectSetObjects(world, uint32_t(objectSet_)), path, 0, textOf(setName));
}

void TypeComponent::walkSet(const void* objectClass, const void* objects, const QVector<int>& path, int depth,
                            const QString& setLabel) {
    VyrGlobal* world = worldOf(owner_->session());
    if (objectClass == nullptr || world == nullptr)
        return;
    const auto* classEntry = static_cast<const ct_type_entry*>(objectClass);
    const auto* list = static_cast<const ct_object_node*>(objects);
    uintptr_t cursor = 0;
    for (int ordinal = 1;; ++ordinal) {
        const char* objectName = nullptr;
        const int code = vyrIaNextObject(world, list, &cursor, &objectName);
        if (code != 0)
            throwApiError(code);
        if (cursor == 0)
            break;
        const void* const* slot = reinterpret_cast<const void* const*>(cursor);
        if (*slot == nullptr)
            continue;
        const QString name = textOf(objectName);
        QString label;
        if (!name.isEmpty() && name != QLatin1String("Information Object"))
            // A set reached through an object-set field names its objects below its own label.
            label = setLabel.contains(QLatin1Char('.')) ? QStringLiteral("%1.%2").arg(setLabel, name) : name;
        else
            label = QStringLiteral("%1 inline #%2").arg(setLabel).arg(ordinal);
        const void* object = (classEntry->type_flags & 1u) != 0 ? static_cast<const void*>(slot) : *slot;
        const void* outer = listedObject_;
        listedObject_ = *slot;
        try {
            readObject(objectClass, object, path, depth, label);
        } catch (...) {
            listedObject_ = outer;
            throw;
        }
        listedObject_ = outer;
    }
}

void TypeComponent::readObject(const void* objectClass, const void* object, const QVector<int>& path, int depth,
                               const QString& label) {
    RuntimeSession* session = owner_->session();
    VyrGlobal* world = worldOf(session);
    if (world == nullptr || objectClass == nullptr || depth < 0 || depth >= path.size())
        return;
    const auto* classEntry = static_cast<const ct_type_entry*>(objectClass);
    const int fieldNumber = path[depth] - int(classEntry->first_index);
    if (fieldNumber < 0 || fieldNumber >= int(classEntry->count))
        return;
    const ct_field_entry* field = vyrIaGetComponentField(world, objectClass, uint32_t(fieldNumber));
    const uint32_t category = vyrIaGetFieldCategory(world, field);
    void* setting = nullptr;
    int code = vyrIaGetComponentValue(world, objectClass, const_cast<void*>(object), uint32_t(fieldNumber), &setting);
    if (code != 0)
        throwApiError(code);
    if (setting == nullptr)
        return;

    // The governing PDU of a variable-type field: the type field that the object sets for it, or
    // 0 when the object leaves that field unset.
    int pdu = 0;
    if (category == IA_FIELD_VARIABLE_TYPE_VALUE || category == IA_FIELD_VARIABLE_VALUE_SET) {
        const ct_field_entry* linked = vyrIaGetLinkedField(world, field);
        if (linked == nullptr)
            return;
        void* linkedSetting = nullptr;
        code = vyrIaGetComponentValue(world, objectClass, const_cast<void*>(object), vyrIaFieldIndex(world, linked),
                                      &linkedSetting);
        if (code != 0)
            throwApiError(code);
        pdu = pduWord(linkedSetting);
    }

    auto record = [&](ValueNode* value, int recordPdu) {
        auto* information = new InformationObject(session, objectClass, object);
        information->listedObject = listedObject_;
        information->value = value;
        information->pdu = recordPdu;
        information->name = label;
        objects_.append(information);
    };

    switch (category) {
    case IA_FIELD_TYPE:
        record(nullptr, pduWord(setting));
        break;
    case IA_FIELD_VALUE_SET:
    case IA_FIELD_VARIABLE_VALUE_SET: {
        const ct_type_entry* settingType = nullptr;
        code = vyrIaGetFieldSettingType(world, field, setting, &settingType);
        if (code != 0)
            throwApiError(code);
        const uint32_t count = vyrIaGetPermittedValueCount(world, settingType);
        for (uint32_t i = 0; i < count; ++i) {
            const void* permitted = nullptr;
            code = vyrIaGetPermittedValue(world, settingType, i, &permitted);
            if (code != 0)
                throwApiError(code);
            const void* source = vyrIaIsPointerValue(world, settingType) ? static_cast<const void*>(&permitted) : permitted;
            auto node = std::make_unique<ValueNode>(type_);
            if (category == IA_FIELD_VARIABLE_VALUE_SET) {
                node->createEmptyValue();
                node->setActualType(session->typeForPdu(pdu));
                if (ValueNode* contents = node->createChild(0))
                    contents->setValueCopy(source);
            } else {
                node->setValueCopy(source);
                node->setLabel(label);
            }
            record(node.release(), pdu);
        }
        break;
    }
    case IA_FIELD_OBJECT: {
        const void* subClass = vyrIaGetComponentType(world, objectClass, uint32_t(fieldNumber));
        readObject(subClass, setting, path, depth + 1,
                   QStringLiteral("%1.&%2").arg(label, textOf(vyrIaGetFieldName(world, field))));
        break;
    }
    case IA_FIELD_OBJECT_SET: {
        const ct_object_node* subObjects = nullptr;
        if (vyrIaGetFieldSettingObjects(world, field, setting, &subObjects) == 0 && subObjects != nullptr)
            walkSet(vyrIaGetComponentType(world, objectClass, uint32_t(fieldNumber)), subObjects, path, depth + 1,
                    QStringLiteral("%1.&%2").arg(label, textOf(vyrIaGetFieldName(world, field))));
        break;
    }
    default: {
        auto node = std::make_unique<ValueNode>(type_);
        node->setValueCopy(setting);
        if (category != IA_FIELD_VARIABLE_TYPE_VALUE)
            node->setLabel(label);
        record(node.release(), pdu);
        break;
    }
    }
}

QString TypeComponent::objectNameOfValue(const void* value) {
    loadObjects();
    VyrGlobal* world = worldOf(owner_->session());
    for (InformationObject* object : qAsConst(objects_))
        if (object->value != nullptr && object->value->value() != nullptr &&
            vyrIaCompareValues(world, type_->handle(), object->value->value(), value) == 0)
            return object->name;
    return QString();
}

int TypeComponent::pduOfObject(const QString& name) {
    loadObjects();
    for (InformationObject* object : qAsConst(objects_))
        if (object->pdu >= 1 && matchesByPrefix(object->name, name))
            return object->pdu;
    return 0;
}

ValueNode* TypeComponent::valueForObject(const QString& name, const void* current) {
    loadObjects();
    VyrGlobal* world = worldOf(owner_->session());
    ValueNode* first = nullptr;
    for (InformationObject* object : qAsConst(objects_)) {
        if (object->value == nullptr || !matchesByPrefix(object->name, name))
            continue;
        if (current == nullptr)
            return object->value;
        if (first == nullptr)
            first = object->value;
        if (object->value->value() != nullptr &&
            vyrIaCompareValues(world, type_->handle(), object->value->value(), current) == 0)
            return nullptr;
    }
    return first;
}

QList<InformationObject*> TypeComponent::matchingObjects(const QList<ValueNode*>& related, bool firstOnly,
                                                         bool sorted) {
    QList<InformationObject*> result;
    const QList<const void*>& fields = relationFields();
    VyrGlobal* world = worldOf(owner_->session());

    // 1. The labels of the related nodes.
    bool allLabelled = true;
    bool labelsDiffer = false;
    for (ValueNode* node : related)
        if (node == nullptr || node->label().isEmpty())
            allLabelled = false;
    if (allLabelled && !related.isEmpty()) {
        const QString common = related.first()->label();
        for (ValueNode* node : related)
            labelsDiffer = labelsDiffer || node->label() != common;
    }

    // 2. Without labels, the objects whose key fields equal the related values.
    if (!allLabelled && world != nullptr) {
        QList<const void*> candidates;
        const int fieldCount = std::min(fields.size(), related.size());
        for (int f = 0; f < fieldCount; ++f) {
            QList<const void*> found;
            const void* cursor = nullptr;
            // Each step moves past the object found before; a set has no more steps than objects.
            for (int guard = 0; guard <= objects_.size() + 1024; ++guard) {
                const void* key = related[f] != nullptr ? related[f]->value() : nullptr;
                const int code = vyrIaFindObjectByKey(world, fields[f], key, &cursor);
                if (code == 61)
                    break;
                if (code != 0)
                    throwApiError(code);
                if (cursor == nullptr)
                    break;
                found.append(cursor);
            }
            if (f == 0) {
                candidates = found;
            } else {
                QList<const void*> kept;
                for (const void* object : qAsConst(found))
                    if (candidates.contains(object))
                        kept.append(object);
                candidates = kept;
            }
            if (candidates.isEmpty())
                break;
        }
        for (const void* candidate : qAsConst(candidates))
            for (InformationObject* object : qAsConst(objects_))
                if (object->listedObject == candidate) {
                    result.append(object);
                    if (firstOnly)
                        return result;
                }
    }

    // 3. and 4. Differing labels, or only the first wanted: nothing more.
    if (firstOnly)
        return allLabelled && labelsDiffer ? QList<InformationObject*>() : result;

    // The records in ascending order of name; of equal names the later record first.
    QList<int> order;
    for (int i = 0; i < objects_.size(); ++i)
        order.append(i);
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        const int byName = QString::compare(objects_[a]->name, objects_[b]->name, Qt::CaseSensitive);
        return byName != 0 ? byName < 0 : a > b;
    });

    if (sorted) {
        for (int i : qAsConst(order)) {
            InformationObject* object = objects_[i];
            if (result.contains(object))
                continue;
            if (result.isEmpty() || !matchesByPrefix(object->name, result.last()->name)) {
                result.append(object);
                continue;
            }
            // Behind the last record, counted from the end, whose name it does not match.
            int at = result.size() - 1;
            while (at >= 0 && matchesByPrefix(object->name, result[at]->name))
                --at;
            result.insert(at + 1, object);
        }
        return result;
    }

    const QList<InformationObject*> base = result;
    for (int n = 0; n < order.size(); ++n) {
        InformationObject* object = objects_[order[n]];
        // Of equal names only the last in record order, which the order puts first.
        if (n > 0 && objects_[order[n - 1]]->name == object->name)
            continue;
        if (result.contains(object))
            continue;
        bool matches = false;
        for (InformationObject* kept : base)
            matches = matches || matchesByPrefix(object->name, kept->name);
        if (!matches)
            result.append(object);
    }
    return result;
}

QList<ChoiceEntry> TypeComponent::openTypeChoices(const QList<ValueNode*>& related, bool firstOnly) {
    QList<ChoiceEntry> choices;
    if (type_->kind() != TypeNode::KindOpenType)
        return choices;
    loadObjects();
    if (!objects_.isEmpty()) {
        for (InformationObject* object : matchingObjects(related, firstOnly, false)) {
            const QString label = object->typeLabel();
            bool present = false;
            for (const ChoiceEntry& entry : qAsConst(choices))
                present = present || (entry.pdu == object->pdu && entry.label == label);
            if (!present)
                choices.append(ChoiceEntry{object->pdu, nullptr, label});
        }
    }
    if (firstOnly)
        return choices;
    RuntimeSession* session = owner_->session();
    VyrGlobal* world = worldOf(session);
    for (const QString& name : session->pduNames()) {
        bool covered = false;
        for (const ChoiceEntry& entry : qAsConst(choices))
            covered = covered || entry.label.startsWith(name);
        if (covered)
            continue;
        TypeNode* type = session->findType(name);
        choices.append(ChoiceEntry{type != nullptr ? vyrIaGetPduNumber(world, type->handle()) : 0, nullptr, name});
    }
    return choices;
}

QList<ChoiceEntry> TypeComponent::valueChoices(const QList<ValueNode*>& related, bool firstOnly) {
    QList<ChoiceEntry> choices;
    VyrGlobal* world = worldOf(owner_->session());
    if (world == nullptr || !vyrIaHasTableConstraint(world, ownerHandle_, uint32_t(index_)))
        return choices;
    if (vyrIaGetFieldCategory(world, vyrIaTypeConstrainingField(world, type_->handle())) == IA_FIELD_TYPE)
        return choices;
    loadObjects();
    for (InformationObject* object : matchingObjects(related, firstOnly, true)) {
        if (object->value == nullptr)
            continue;
        const QString reference = object->value->valueReference();
        const QString label = reference.isEmpty() ? object->name : QStringLiteral("%1 : %2").arg(reference, object->name);
        choices.append(ChoiceEntry{0, object->value, label});
    }
    return choices;
}

QString TypeComponent::objectNotation(const QString& name) {
    loadObjects();
    VyrGlobal* world = worldOf(owner_->session());
    if (objects_.isEmpty() || objectClass_ == nullptr || world == nullptr)
        return QString();
    for (InformationObject* object : qAsConst(objects_))
        if (matchesByPrefix(object->name, name))
            return takeText(world, vyrIaToText(world, IA_TEXT_VALUE_NOTATION, objectClass_, object->object));
    return QString();
}

QString TypeComponent::classNotation() {
    loadObjects();
    VyrGlobal* world = worldOf(owner_->session());
    if (objects_.isEmpty() || objectClass_ == nullptr || world == nullptr)
        return QString();
    return QStringLiteral("%1 ::= %2")
        .arg(typeNameOf(world, objectClass_), takeText(world, vyrIaToText(world, IA_TEXT_TYPE_NOTATION, objectClass_, nullptr)));
}
