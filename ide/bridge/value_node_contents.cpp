// Setting a node's value from typed or pasted text and bytes: encodings the run-time coder
// decodes, value notation, and object labels that re-type the dependent open types.
#include <QObject>
#include <QRegularExpression>

#include "ide/app/exception.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/notation/value_loader.h"
#include "runtime/values/type_queries.h"
#include "runtime/values/whole_values.h"

namespace {

constexpr int TextLeftAfterValue = 23;
constexpr uint32_t NotationInputFlag = 0x8000;

bool isBerRule(int rule) { return rule == RuleBer || rule == RuleDer || rule == RuleCer; }
bool isXmlRule(int rule) { return rule >= RuleXer && rule <= RuleExer; }

// Parses value notation as a value of the type; the code, with the value in *value and the
// length of what was left unread in *left.
int loadNotation(VyrGlobal* world, const void* type, const QByteArray& text, bool stripRest, void** value, int* left) {
    const uint32_t saved = vyrIaGetFlags(world);
    vyrIaSetFlags(world, saved | NotationInputFlag);
    vn_source source{int32_t(text.size()), reinterpret_cast<intptr_t>(text.constData())};
    int code = vyrIaLoadValueNotation(world, type, &source, value);
    vyrIaSetFlags(world, saved);
    if (code == 0 && stripRest && source.length > 0) {
        vn_source rest{source.length, reinterpret_cast<intptr_t>(text.constData() + (text.size() - source.length))};
        vyrIaStripComments(&rest);
        source.length = rest.length;
        if (source.length > 0) {
            if (*value != nullptr)
                vyrIaFreeValue(world, type, *value);
            *value = nullptr;
            code = TextLeftAfterValue;
        }
    }
    *left = source.length;
    return code;
}

}  // namespace

void ValueNode::setContentsFromData(const QByteArray& data, int* remaining, bool detect) {
    if (data.isEmpty())
        return;
    if (parent_ == nullptr && type_ == nullptr && data.contains("::=")) {
        const QString name = valueNotationTypeName(data);
        if (!name.isEmpty() && session_ != nullptr) {
            type_ = session_->findType(name);
            isNullNotation_ = type_ != nullptr && type_->name() == QLatin1String("VYR-Test-NULL-Value-Notation");
        }
    }
    const int previousRealForm = realForm_;
    if (remaining != nullptr && *remaining == 0)
        *remaining = data.size();
    const QByteArray text = remaining != nullptr ? data.right(*remaining) : data;
    if (type_ != nullptr && type_->kind() == TypeNode::KindReal)
        realForm_ = text.trimmed().startsWith('{') ? 2 : 1;

    int rule = encodingRule_ == RuleCsv ? RuleCsv : -1;
    bool hexadecimal = false;
    bool encoded = false;
    if (detect && parent_ == nullptr && !data.contains("::=")) {
        const int detected = detectContentsRule(text, encodingRule_, hasEncoding_, &hexadecimal);
        if (detected != -1) {
            rule = detected;
            encoded = true;
        }
    }
    QByteArray bytes;
    void* decoded = nullptr;
    if (encoded) {
        if (hexadecimal) {
            QString digits = QString::fromLocal8Bit(text).trimmed();
            if (digits.startsWith(QLatin1Char('\'')))
                digits = digits.mid(1, digits.lastIndexOf(QLatin1Char('\'')) - 1);
            bytes = QByteArray::fromHex(digits.toLatin1());
        } else {
            bytes = text;
        }
        if (hexadecimal && bytes.startsWith('<') && !isXmlRule(rule))
            rule = RuleXer;
        if (!bytes.isEmpty() && (hexadecimal || bytes.startsWith('<') || rule == RuleCsv) && rule != RuleValueNotation &&
            session_ != nullptr) {
            RuntimeFlagsSaver saver(session_);
            RuntimeCoder coder(session_);
            coder.prepareForValueCoding();
            coder.pduType = type_;
            coder.setEncodingRule(rule);
            VyrBuf input{int32_t(bytes.size()), reinterpret_cast<unsigned char*>(bytes.data())};
            if (coder.decodeRaw(&input, &decoded, nullptr) != 0 || decoded == nullptr) {
                decoded = nullptr;
                encodingMessage_ = coder.errorText;
            } else {
                encodingMessage_.clear();
            }
            if (type_ == nullptr) {
                type_ = coder.pduType;
                isNullNotation_ = type_ != nullptr && type_->name() == QLatin1String("VYR-Test-NULL-Value-Notation");
            }
        }
    }
    if (type_ == nullptr) {
        encoding_ = bytes.isEmpty() ? text : bytes;
        if (remaining != nullptr)
            *remaining = 0;
        return;
    }
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    int left = 0;
    if (decoded == nullptr && world != nullptr) {
        const int code = loadNotation(world, type_->handle(), text, remaining == nullptr, &decoded, &left);
        if (code != 0) {
            realForm_ = previousRealForm;
            decoded = nullptr;
            if (!encoded)
                RuntimeSession::throwApiError(session_, code, QString(), left);
            // It looked like an encoding but reads neither way: the bytes are kept as a message.
            const bool wasHeld = hasEncoding_;
            if (!wasHeld)
                releaseValue();
            encoding_ = bytes.isEmpty() ? text : bytes;
            const bool bothDiffer = encodingRule_ != -1 && isBerRule(encodingRule_) != isBerRule(rule) &&
                                    isXmlRule(encodingRule_) != isXmlRule(rule);
            if (encodingRule_ == -1 || encodingRule_ == RuleValueNotation || bothDiffer)
                encodingRule_ = rule;
            if (encodingMessage_.isEmpty()) {
                const char* last = vyrIaGetLastErrorText(world);
                encodingMessage_ = last != nullptr ? QString::fromLocal8Bit(last) : QString();
            }
            hasEncoding_ = true;
            if (remaining != nullptr)
                *remaining = left == text.size() ? 0 : left;
            return;
        }
    }
    if (remaining != nullptr)
        *remaining = left == text.size() ? 0 : left;
    // The new value replaces the old one, which a root frees.
    if (decoded != nullptr)
        replaceValue(decoded);
}

int ValueNode::setContentsFromText(const QString& text, const QStringList& path, int* position, int* remaining,
                                   bool detect) {
    if (text.isEmpty())
        return 2;
    const QByteArray bytes = inputBytes(type_, text);
    if (component_ == nullptr || dependentNodes_.isEmpty()) {
        setContentsFromData(bytes, remaining, detect);
        return 0;
    }
    int valueLength = 0;
    QString label = splitOpenTypeText(text, &valueLength);
    if (label.isEmpty())
        valueLength = bytes.size();
    const QByteArray valuePart = bytes.left(valueLength).trimmed();
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (!valuePart.isEmpty() && world != nullptr && type_ != nullptr) {
        void* parsed = nullptr;
        int left = 0;
        const int code = loadNotation(world, type_->handle(), valuePart, true, &parsed, &left);
        if (code != 0)
            RuntimeSession::throwApiError(session_, code, QString(), left);
        replaceValue(parsed);
        if (label.isEmpty())
            label = component_->objectNameOfValue(value_);
    }
    label_ = label;
    if (label.isEmpty() && path.isEmpty())
        return 0;
    if (valuePart.isEmpty() && !label.isEmpty()) {
        ValueNode* objectValue = component_->valueForObject(label, nullptr);
        if (objectValue != nullptr)
            copyFrom(*objectValue);
        else if (path.isEmpty())
            return 2;
        label_ = label;
    }
    if (!path.isEmpty()) {
        int at = position != nullptr ? *position : 0;
        for (ValueNode* dependent : dependentNodes_) {
            if (at >= path.size())
                break;
            const QString next = path.at(at++);
            dependent->setContentsFromText(next, path, &at, nullptr, true);
            dependent->label_ = label;
        }
        if (position != nullptr)
            *position = at;
        return 1;
    }
    bool changed = false;
    for (ValueNode* dependent : dependentNodes_) {
        TypeComponent* component = dependent->component_;
        if (component == nullptr)
            continue;
        if (ValueNode* objectValue = component->valueForObject(label, dependent->value_)) {
            QString notation = objectValue->valueNotation(false, false);
            if (!dependent->dependentNodes_.isEmpty())
                notation += QStringLiteral(" <%1>").arg(label);
            dependent->setContentsFromText(notation, QStringList(), nullptr, nullptr, true);
            dependent->label_ = label;
            changed = true;
            continue;
        }
        const int pdu = component->pduOfObject(label);
        if (pdu == 0 || dependent->type_ == nullptr || dependent->type_->kind() != TypeNode::KindOpenType)
            continue;
        dependent->updateEncoding();
        if (dependent->actualType_ != nullptr && world != nullptr &&
            vyrIaGetPduNumber(world, dependent->actualType_->handle()) == pdu) {
            dependent->label_ = label;
            continue;
        }
        if (dependent->actualType_ != nullptr)
            dependent->removeChild(0);
        dependent->setContentsEncoding(QByteArray());
        dependent->actualType_ = session_->typeForPdu(pdu);
        dependent->label_ = label;
        if (ValueNode* contained = dependent->createChild(0))
            contained->label_ = label;
        changed = true;
    }
    return changed ? 1 : 0;
}

// ---- Choices of an open type ----------------------------------------------------------------

QList<ChoiceEntry> ValueNode::actualTypeChoices(bool* narrowed) {
    if (narrowed != nullptr)
        *narrowed = false;
    QList<ChoiceEntry> choices;
    if (type_ == nullptr || type_->kind() != TypeNode::KindOpenType)
        return choices;
    if (component_ != nullptr) {
        const QList<ValueNode*>& related = referencedNodes_.items();
        if (narrowed != nullptr)
            *narrowed = !component_->openTypeChoices(related, true).isEmpty();
        return component_->openTypeChoices(related, false);
    }
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr)
        return choices;
    for (const QString& name : session_->pduNames()) {
        TypeNode* found = session_->findType(name);
        ChoiceEntry entry;
        entry.pdu = found != nullptr ? vyrIaGetPduNumber(world, found->handle()) : 0;
        entry.label = name;
        choices.append(entry);
    }
    return choices;
}

QList<ChoiceEntry> ValueNode::labelledValueChoices(const QString& label) {
    QList<ChoiceEntry> matching;
    if (type_ == nullptr || type_->kind() != TypeNode::KindOpenType || component_ == nullptr)
        return matching;
    for (const ChoiceEntry& entry : component_->valueChoices(referencedNodes_.items(), false))
        if (entry.label == label)
            matching.append(entry);
    return matching;
}

QString ValueNode::informationObjectText(const QString& name) {
    if (type_ == nullptr || type_->kind() != TypeNode::KindOpenType || component_ == nullptr)
        return QString();
    return component_->objectNotation(name);
}
