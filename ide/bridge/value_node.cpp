#include "ide/bridge/value_node.h"

#include "ide/bridge/runtime_coder.h"

#include <memory>

#include <QObject>
#include <QRegularExpression>

#include "ide/app/main_window_services.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "runtime/api/initial_values.h"
#include "runtime/api/type_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/world_options.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/type_match.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/value_editing.h"
#include "runtime/values/value_representation.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr int IncorrectTypeHandle = 20;

VyrGlobal* worldOf(RuntimeSession* session) { return session != nullptr ? session->context() : nullptr; }

bool isNullNotationType(const TypeNode* type) {
    return type != nullptr && type->name() == QLatin1String("VYR-Test-NULL-Value-Notation");
}

bool isStructuredKind(int kind) {
    return kind == TypeNode::KindCharacterString || kind == TypeNode::KindEmbeddedPdv ||
           kind == TypeNode::KindSequence || kind == TypeNode::KindSet;
}

bool isListKind(int kind) { return kind == TypeNode::KindSequenceOf || kind == TypeNode::KindSetOf; }

}  // namespace

// ---- Construction and destruction ---------------------------------------------------------------

ValueNode::ValueNode(TypeNode* type)
    : session_(type != nullptr ? type->session() : nullptr), type_(type), root_(this),
      isNullNotation_(isNullNotationType(type)) {}

ValueNode::ValueNode(RuntimeSession* session, TypeNode* type) : ValueNode(type) {
    if (session_ == nullptr)
        session_ = session;
}

ValueNode::ValueNode(TypeNode* type, void* value) : ValueNode(type) { value_ = value; }

ValueNode::ValueNode(TypeNode* type, ValueNode* parent, int index, void* value)
    : session_(type != nullptr ? type->session() : parent->session()), type_(type), root_(parent->root_),
      index_(index), value_(value), parent_(parent), isNullNotation_(isNullNotationType(type)) {
    linkChild();
}

void ValueNode::linkChild() {
    TypeNode* parentType = parent_->type_;
    // The contents of an open type or CONTAINING value form a value tree of their own.
    if (parentType == nullptr || parentType->kind() == TypeNode::KindOpenType ||
        (parentType->isContaining() && parentType->containedType() != nullptr)) {
        root_ = this;
        return;
    }
    const QList<TypeComponent*>& components = parentType->components();
    const int at = parentType->isList() ? 0 : index_;
    if (at < 0 || at >= components.size())
        return;
    component_ = components[at];
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    if (vyrIaIsComponentRemoved(world, component_->ownerHandle(), uint32_t(component_->index())))
        root_->fieldNodes_.insert(component_->field(), this);
    if (vyrIaHasRelationConstraint(world, component_->ownerHandle(), uint32_t(component_->index()))) {
        for (const void* field : component_->relationFields()) {
            ValueNode* referenced = root_->fieldNodes_.value(field, nullptr);
            if (referenced == nullptr)
                continue;
            referencedNodes_.append(referenced);
            referenced->dependentNodes_.append(this);
        }
    }
}

ValueNode::~ValueNode() {
    clearContents(false);
    releaseValue();
}

void ValueNode::throwApiError(int code, int extra) const {
    // A code the model raises itself carries its own text rather than an earlier error's.
    const QString message = code == IncorrectTypeHandle ? QString::fromLatin1(api_message(code, false)) : QString();
    RuntimeSession::throwApiError(session_, code, message, extra);
}

bool ValueNode::typeIsContentsHolder() const {
    return type_ != nullptr && (type_->kind() == TypeNode::KindOpenType || type_->isContaining());
}

// ---- The value tree -----------------------------------------------------------------------------

bool ValueNode::isListValue() const { return type_ != nullptr && value_ != nullptr && isListKind(type_->kind()); }

int ValueNode::childCount() {
    if (!isListValue())
        return children().size();
    if (!children_.isEmpty() && !partialList_)
        return children_.size();
    // The run-time counts a linked list by walking it: the count is kept for the value read.
    if (listLength_ < 0 || listLengthValue_ != value_) {
        VyrGlobal* world = worldOf(session_);
        listLength_ = world != nullptr && !type_->components().isEmpty()
                          ? int(vyrIaGetValueLength(world, type_->handle(), value_))
                          : 0;
        listLengthValue_ = value_;
    }
    return listLength_;
}

ValueNode* ValueNode::childAt(int i) {
    if (i < 0)
        return nullptr;
    if (!isListValue() || (!children_.isEmpty() && !partialList_)) {
        const PtrList<ValueNode>& all = children();
        return i < all.size() ? all.at(i) : nullptr;
    }
    const int total = childCount();
    if (i >= total)
        return nullptr;
    if (i >= children_.size())
        extendList(i + 1, total);
    return i < children_.size() ? children_.at(i) : nullptr;
}

bool ValueNode::hasChildValues() {
    if (isListValue())
        return childCount() > 0;
    for (ValueNode* child : children())
        if (child != nullptr)
            return true;
    return false;
}

void ValueNode::extendList(int count, int total) {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr || type_->components().isEmpty())
        return;
    TypeComponent* component = type_->components().first();
    try {
        if (children_.isEmpty() || listCursorValue_ != value_) {
            // A fresh start, or the list moved since: the cursor is found again from the start.
            listCursor_ = 0;
            listCursorValue_ = value_;
            for (int j = 0; j < children_.size(); ++j) {
                void* address = nullptr;
                const int code = vyrIaNextElementValue(world, type_->handle(), value_, uint32_t(j), &address, &listCursor_);
                if (code != 0)
                    throwApiError(code);
            }
        }
        for (int j = children_.size(); j < count && j < total; ++j)
            insertChildNode(component, j, &listCursor_);
    } catch (...) {
        clearContents(false);
        throw;
    }
    partialList_ = children_.size() < total;
}

void ValueNode::completeList() {
    if (partialList_)
        extendList(childCount(), childCount());
    partialList_ = false;
}

const PtrList<ValueNode>& ValueNode::children() {
    if (partialList_)
        completeList();
    if (!children_.isEmpty() || value_ == nullptr || type_ == nullptr)
        return children_;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return children_;
    const int kind = type_->kind();
    try {
        const QList<TypeComponent*>& components = type_->components();
        if (isStructuredKind(kind)) {
            for (int i = 0; i < components.size(); ++i) {
                if (components[i]->isOptional() && !vyrIaIsComponentPresent(world, type_->handle(), uint32_t(i), value_))
                    children_.insert(i, nullptr);
                else
                    insertChildNode(components[i], i, nullptr);
            }
        } else if (kind == TypeNode::KindChoice) {
            for (int i = 0; i < components.size(); ++i)
                if (vyrIaIsComponentPresent(world, type_->handle(), uint32_t(i), value_))
                    insertChildNode(components[i], i, nullptr);
        } else if (kind == TypeNode::KindOpenType) {
            updateEncoding();
        } else if (isListKind(kind)) {
            const int count = childCount();
            extendList(count, count);
        } else if (type_->isContaining()) {
            updateEncoding();
        }
    } catch (...) {
        clearContents(false);
        throw;
    }
    return children_;
}

void ValueNode::insertChildNode(TypeComponent* component, int index, uintptr_t* cursor) {
    VyrGlobal* world = worldOf(session_);
    void* address = nullptr;
    const int code = world != nullptr
                         ? vyrIaNextElementValue(world, type_->handle(), value_, uint32_t(index), &address, cursor)
                         : IncorrectTypeHandle;
    if (code != 0)
        throwApiError(code);
    auto* child = new ValueNode(component->type(), this, index, address);
    children_.insert(std::min(index, children_.size()), child);
}

ValueNode* ValueNode::createChild(int index) {
    if (type_ == nullptr || index < 0)
        return nullptr;
    const int kind = type_->kind();
    const QList<TypeComponent*>& components = type_->components();
    ValueNode* child = nullptr;
    ValueNode* replaced = nullptr;
    if (isStructuredKind(kind)) {
        if (index < components.size() && index < children_.size() && children_[index] == nullptr &&
            components[index]->isOptional()) {
            child = new ValueNode(components[index]->type(), this, index, nullptr);
            children_[index] = child;
        }
    } else if (kind == TypeNode::KindChoice) {
        if (index < components.size() && !children_.isEmpty()) {
            child = new ValueNode(components[index]->type(), this, index, nullptr);
            replaced = children_[0];
            children_[0] = child;
        }
    } else if (kind == TypeNode::KindOpenType) {
        if (actualType_ != nullptr && index == 0 && children_.isEmpty()) {
            child = new ValueNode(actualType_, this, 0, nullptr);
            children_.append(child);
        }
    }
    if (child == nullptr)
        return nullptr;
    // The previous alternative's value is gone from the CHOICE once the new one is stored: its
    // node goes too, so that nothing keeps pointing into the old value.
    delete replaced;
    try {
        child->createEmptyValue();
    } catch (...) {
        const int at = children_.indexOf(child);
        if (at >= 0) {
            if (isStructuredKind(kind))
                children_[at] = nullptr;
            else
                children_.removeAt(at);
        }
        delete child;
        throw;
    }
    return child;
}

void ValueNode::createEmptyValue() {
    VyrGlobal* world = worldOf(session_);
    void* created = nullptr;
    int code = 0;
    if (parent_ != nullptr && (parent_->type_ == nullptr || parent_->type_->isConstructed())) {
        if (parent_->type_ == nullptr || world == nullptr) {
            code = IncorrectTypeHandle;
        } else {
            VyrConstraintPath record;
            collectPathConstraints(&record);
            code = vyrIaNewComponentValue(world, parent_->type_->handle(), uint32_t(index_), &created, &record);
        }
    } else if (type_ != nullptr && world != nullptr) {
        code = vyrIaNewValue(world, type_->handle(), &created);
    } else {
        code = IncorrectTypeHandle;
    }
    if (code != 0)
        throwApiError(code);
    replaceValue(created);
}

void ValueNode::replaceValue(void* fresh) {
    // A root owns its value: the one that a new value replaces is freed, not left behind.
    void* previous = parent_ == nullptr ? value_ : nullptr;
    clearContents(false);
    setValue(fresh);
    if (previous != nullptr && previous != value_)
        if (VyrGlobal* world = worldOf(session_))
            vyrIaFreeValue(world, type_->handle(), previous);
}

void ValueNode::setValue(void* value) {
    if (value == value_ || type_ == nullptr)
        return;
    void* previous = value_;
    value_ = value;
    if (typeIsContentsHolder())
        refreshChildValues();
    if (parent_ == nullptr || parent_->type_ == nullptr)
        return;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    TypeNode* parentType = parent_->type_;
    void* parentValue = parent_->value_;
    int code = 0;
    bool emptyParentEncoding = false;
    if (parentType->isConstructed()) {
        code = vyrIaPutComponent(world, parentType->handle(), value, uint32_t(index_), &parentValue);
    } else if (parentType->kind() == TypeNode::KindOpenType || parentType->isContaining()) {
        const int pdu = vyrIaGetPduNumber(world, type_->handle());
        if (pdu == 0)
            return;
        if (parentType->isContaining()) {
            code = vyrIaSetContainedValue(world, parentType->handle(), value, &parentValue);
        } else {
            code = vyrIaSetEncodedContents(world, parentType->handle(), pdu, value, &parentValue);
            emptyParentEncoding = code == 0;
        }
        // The value API keeps a copy of its own.
        if (code == 0 && previous != nullptr)
            vyrIaFreeValue(world, type_->handle(), previous);
    } else {
        return;
    }
    if (code != 0) {
        value_ = previous;
        throwApiError(code);
    }
    parent_->setValue(parentValue);
    // The open type encodes its new contents afresh when it is written.
    if (emptyParentEncoding)
        parent_->setContentsEncoding(QByteArray());
    parent_->refreshChildValues();
}

void ValueNode::setValueCopy(const void* value) {
    VyrGlobal* world = worldOf(session_);
    if (type_ == nullptr || world == nullptr)
        throwApiError(IncorrectTypeHandle);
    void* copy = nullptr;
    const int code = vyrIaCopyValue(world, type_->handle(), value, &copy);
    if (code != 0)
        throwApiError(code);
    replaceValue(copy);
}

void ValueNode::copyFrom(const ValueNode& other) {
    setValueCopy(other.value_);
    label_ = other.label_;
}

void ValueNode::refreshChildValues() {
    if (typeIsContentsHolder()) {
        updateEncoding();
        return;
    }
    if (type_ == nullptr || !type_->isConstructed())
        return;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    uintptr_t cursor = 0;
    for (ValueNode* child : children_) {
        if (child == nullptr)
            continue;
        void* address = nullptr;
        if (vyrIaNextElementValue(world, type_->handle(), value_, uint32_t(child->index_), &address, &cursor) == 0 &&
            address != child->value_) {
            child->value_ = address;
            child->refreshChildValues();
        }
    }
}

void ValueNode::removeChild(int index) {
    children();
    listLength_ = -1;
    if (value_ == nullptr || index < 0 || index >= children_.size() || children_[index] == nullptr)
        return;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    const int kind = type_->kind();
    ValueNode* child = children_[index];
    void* value = value_;
    int code = 0;
    if (isStructuredKind(kind)) {
        const QList<TypeComponent*>& components = type_->components();
        if (index >= components.size() || !components[index]->isOptional())
            return;
        code = vyrIaRemoveComponent(world, type_->handle(), uint32_t(index), &value);
    } else if (isListKind(kind)) {
        code = vyrIaRemoveComponent(world, type_->handle(), uint32_t(index), &value);
    } else if (kind == TypeNode::KindOpenType) {
        code = vyrIaSetEncodedContents(world, type_->handle(), vyrIaGetPduNumber(world, type_->handle()), nullptr, &value);
        if (code == 0)
            child->parent_ = nullptr;
    } else if (type_->isContaining()) {
        code = vyrIaSetContainedValue(world, type_->handle(), nullptr, &value);
        if (code == 0)
            child->parent_ = nullptr;
    } else {
        return;
    }
    if (code != 0)
        throwApiError(code);
    setValue(value);
    if (isStructuredKind(kind)) {
        children_[index] = nullptr;
    } else {
        children_.removeAt(index);
        if (isListKind(kind))
            for (int i = index; i < children_.size(); ++i)
                if (children_[i] != nullptr)
                    children_[i]->index_ = i;
    }
    delete child;
    // Elements kept in an array move up when one goes: their addresses are read again.
    if (isListKind(kind))
        refreshChildValues();
}

void ValueNode::clearContents(bool keepEncoding) {
    const QList<ValueNode*> children = children_.items();
    children_.clear();
    partialList_ = false;
    listCursor_ = 0;
    listCursorValue_ = nullptr;
    listLength_ = -1;
    for (ValueNode* child : children)
        delete child;
    actualType_ = nullptr;
    label_.clear();
    constraintMark_ = false;
    if (!keepEncoding) {
        encoding_.clear();
        hasEncoding_ = false;
    }
}

void ValueNode::releaseValue() {
    clearContents(true);
    if (parent_ == nullptr && value_ != nullptr && type_ != nullptr) {
        if (VyrGlobal* world = worldOf(session_))
            vyrIaFreeValue(world, type_->handle(), value_);
        value_ = nullptr;
    }
    for (ValueNode* referenced : referencedNodes_)
        referenced->dependentNodes_.removeAll(this);
    for (ValueNode* dependent : dependentNodes_)
        dependent->referencedNodes_.removeAll(this);
    referencedNodes_.clear();
    dependentNodes_.clear();
    fieldNodes_.clear();
    // Nodes built later in the tree look their relation fields up in the root's map: it must
    // not keep this node once it is gone.
    if (root_ != nullptr && root_ != this) {
        for (auto it = root_->fieldNodes_.begin(); it != root_->fieldNodes_.end();) {
            if (it.value() == this)
                it = root_->fieldNodes_.erase(it);
            else
                ++it;
        }
    }
}

const QString& ValueNode::valueReference() {
    VyrGlobal* world = worldOf(session_);
    if (type_ == nullptr || type_->name().isEmpty() || value_ == nullptr || !valueReferenceName_.isEmpty() ||
        world == nullptr)
        return valueReferenceName_;
    for (uint32_t i = 0; i < uint16_t(vyrIaGetValueRefCount(world)); ++i) {
        const ct_type_entry* referenceType = vyrIaGetValueRefType(world, i);
        const char* typeName = referenceType != nullptr ? vyrIaGetTypeName(world, referenceType) : nullptr;
        if (typeName == nullptr || QString::fromLocal8Bit(typeName) != type_->name())
            continue;
        if (vyrIaValueRefMatches(world, type_->handle(), referenceType) != 0)
            continue;
        // The table keeps the reference's value in its stored form; the comparison reads slots.
        const void* cell = nullptr;
        const void* slot = stored_value_slot(referenceType, vyrIaGetValueRefValue(world, i), &cell);
        if (vyrIaCompareValues(world, type_->handle(), value_, slot) != 0)
            continue;
        valueReferenceName_ = QString::fromLocal8Bit(vyrIaGetValueRefName(world, i));
    }
    return valueReferenceName_;
}

// ---- Contents of open-type and CONTAINING values ------------------------------------------------

void ValueNode::updateEncoding() {
    if (!typeIsContentsHolder() || !children_.isEmpty() || value_ == nullptr)
        return;
    const bool containing = type_->isContaining();
    if ((!containing || type_->containedType() == nullptr) && !encoding_.isEmpty())
        return;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    int32_t pdu = 0;
    void* decoded = nullptr;
    VyrBuf contents{0, nullptr};
    encoding_.clear();
    actualType_ = nullptr;
    if (containing) {
        int rule = -1;
        actualType_ = type_->containedType(&rule);
        const int containedPdu = vyrIaGetContainedPdu(world, type_->handle());
        const int code = vyrIaGetContainedValue(world, type_->handle(), value_, &decoded, &contents);
        if (code != 0)
            throwApiError(code);
        if (actualType_ != nullptr) {
            pdu = vyrIaGetPduNumber(world, actualType_->handle());
        } else if (decoded != nullptr && contents.length <= 0 && containedPdu != 0) {
            // A decoded contained value whose type is not shown is kept as its encoding, made
            // under the contained type's rule (else the node's own).
            RuntimeFlagsSaver saver(session_);
            RuntimeCoder coder(session_);
            coder.prepareForValueCoding();
            const int codingRule = rule != -1 ? rule : encodingRule_;
            if (codingRule != -1)
                coder.setEncodingRule(codingRule);
            VyrBuf encoded{0, nullptr};
            const int code = coder.encodePdu(&encoded, containedPdu, decoded);
            if (code != 0)
                RuntimeSession::throwRuntimeError(session_, code, coder.errorText);
            const QByteArray bytes(reinterpret_cast<const char*>(encoded.value), encoded.length);
            vyrFreeBuf(world, encoded.value);
            const int set = vyrIaSetValueOctets(world, type_->handle(), uint32_t(bytes.size()),
                                                reinterpret_cast<const unsigned char*>(bytes.constData()), &value_);
            if (set != 0)
                throwApiError(set);
            encoding_ = bytes;
        }
        if (containedPdu != 0)
            root_->rootMark_ = true;
    } else {
        const int code = vyrIaGetOpenTypeValue(world, type_->handle(), value_, &pdu, &decoded, &contents);
        if (code != 0)
            throwApiError(code);
        if (pdu != 0 && decoded == nullptr && contents.length > 0)
            pdu = 0;  // held as an encoding of an unknown type
        else if (pdu != 0)
            actualType_ = session_->typeForPdu(pdu);
    }
    if (containing && actualType_ != nullptr && decoded == nullptr) {
        auto* child = new ValueNode(actualType_, this, 0, nullptr);
        children_.append(child);
        child->createEmptyValue();
    } else if (pdu != 0 && decoded != nullptr && actualType_ != nullptr) {
        children_.append(new ValueNode(actualType_, this, 0, decoded));
    }
    if (contents.length > 0 && contents.value != nullptr) {
        encoding_.append(reinterpret_cast<const char*>(contents.value), contents.length);
        if (pdu != 0 && (decoded != nullptr || containing)) {
            const int code = vyrIaSetValueOctets(world, type_->handle(), 0, nullptr, &value_);
            if (code != 0)
                throwApiError(code);
        }
    }
    if (!containing) {
        if (pdu != 0) {
            unknownTypeWarned_ = false;
        } else if (!unknownTypeWarned_ && contents.length > 0) {
            postWarning(QObject::tr("When constructing the value of an unknown type in an open type value, be sure to "
                                    "use the same encoding rules that you will use to save the parent PDU message. The "
                                    "decoder will issue an error for open type values containing invalid values, even "
                                    "if the types of those values are not known."));
            unknownTypeWarned_ = true;
        }
    }
}

const QByteArray& ValueNode::encoding(int* rule) {
    if (!hasEncoding_)
        updateEncoding();
    if (rule != nullptr)
        *rule = encodingRule_;
    return encoding_;
}

void ValueNode::setContentsEncoding(const QByteArray& bytes) {
    if (hasEncoding_) {
        encoding_ = bytes;
        return;
    }
    if (!typeIsContentsHolder())
        return;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    const auto* octets = bytes.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(bytes.constData());
    void* value = value_;
    const int code = vyrIaSetValueOctets(world, type_->handle(), uint32_t(bytes.size()), octets, &value);
    if (code != 0)
        throwApiError(code);
    // A value the API had to make anew is taken over, and its holder learns of it.
    setValue(value);
    encoding_ = bytes;
}

void ValueNode::setRawEncoding(const QByteArray& bytes, int rule, const QString& message) {
    releaseValue();
    hasEncoding_ = true;
    encodingRule_ = rule;
    encoding_ = bytes;
    encodingMessage_ = message;
}

void ValueNode::appendEncodingBytes(const QByteArray& bytes) {
    if (hasEncoding_)
        encoding_.append(bytes);
}

void ValueNode::appendEncodingFill(char byte, int count) {
    if (hasEncoding_ && count > 0)
        encoding_.append(QByteArray(count, byte));
}

int ValueNode::detectContentsRule(const QByteArray& data, int nodeRule, bool heldMessage, bool* hexadecimal) {
    static const QRegularExpression plainHex(QStringLiteral("\\A[A-Fa-f0-9\\s]*\\z"));
    static const QRegularExpression quotedHex(QStringLiteral("\\A\\'([A-Fa-f0-9\\s]*)\\'H\\z"));
    if (hexadecimal != nullptr)
        *hexadecimal = false;
    const QString text = QString::fromLocal8Bit(data).trimmed();
    if (text.isEmpty())
        return -1;
    const bool textRule = nodeRule == 11 || nodeRule == 10;
    const bool hex = !textRule && (plainHex.match(text).hasMatch() || quotedHex.match(text).hasMatch());
    if (hexadecimal != nullptr)
        *hexadecimal = hex;
    if (!heldMessage && !hex && !text.startsWith(QLatin1Char('<')) && !textRule)
        return -1;
    int rule = nodeRule == 10 ? 10 : -1;
    if (rule == -1)
        rule = hex ? 0 : text.startsWith(QLatin1Char('<')) ? 7 : 11;
    if (rule == 11)
        return rule;
    const auto binary = [](int r) { return r >= 0 && r <= 6; };
    const auto xml = [](int r) { return r >= 7 && r <= 9; };
    if (nodeRule != -1 && nodeRule != 11 && ((binary(nodeRule) && binary(rule)) || (xml(nodeRule) && xml(rule))))
        rule = nodeRule;
    return rule;
}

void ValueNode::setActualType(TypeNode* type) {
    if (type_ != nullptr && type_->kind() == TypeNode::KindOpenType && actualType_ != type)
        actualType_ = type;
}

TypeNode* ValueNode::resolvedActualType() {
    if (type_ != nullptr && type_->kind() == TypeNode::KindOpenType)
        updateEncoding();
    return actualType_;
}

RuntimeFlagsSaver::RuntimeFlagsSaver(RuntimeSession* session) : session_(session) {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    reportFlags_ = vyrGetReportFlags(world);
    decodingFlags_ = vyrGetDecodingFlags(world);
    encodingFlags_ = vyrGetEncodingFlags(world);
    encodingRules_ = vyrGetEncodingRules(world);
    vyrIaInitCsv(world, nullptr);
}

RuntimeFlagsSaver::~RuntimeFlagsSaver() {
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return;
    vyrSetReportFlags(world, reportFlags_);
    vyrSetDecodingFlags(world, decodingFlags_);
    vyrSetEncodingFlags(world, encodingFlags_);
    vyrSetEncodingRules(world, encodingRules_);
    session_->setTemporarilyReconfigured(false);
    vyrIaInitCsv(world, nullptr);
}

QString splitOpenTypeText(const QString& text, int* position) {
    const int open = text.indexOf(QLatin1Char('<'));
    if (open < 0)
        return QString();
    const int separator = text.indexOf(QLatin1String(" : "));
    QString contents = separator >= 0 ? text.mid(separator + 3) : text.mid(open + 1);
    contents.chop(1);
    if (position != nullptr)
        *position = open > 1 && text[open - 1] == QLatin1Char(' ') ? open - 1 : open;
    return contents;
}
