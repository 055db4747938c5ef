#include "ide/bridge/encoded_message.h"

#include <QSet>

#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/positions.h"
#include "runtime/core/world_options.h"
#include "runtime/tlv/tlv_reader.h"
#include "runtime/tracer/per_tracer.h"
#include "runtime/values/position_index.h"
#include "runtime/values/type_queries.h"

namespace {

// Position-record flag bits that the annotations read.
constexpr uint32_t PositionAttribute = 0x400;
constexpr uint32_t PositionInPieces = 0x800;
constexpr uint32_t PositionBit80000 = 0x80000;
constexpr uint32_t PositionAttributeFollows = 0x1000000;
constexpr uint32_t PositionUnknownExtension = 0x20000000;
constexpr uint32_t PositionBit40000000 = 0x40000000;
constexpr uint32_t PositionBit80000000 = 0x80000000;

// Extended-flag bit under which the part queries make the world's rules follow each record.
constexpr uint32_t PartsFollowRecordRules = 0x800;

// Field flags of components.
constexpr uint16_t FieldOptional = 0x01;
constexpr uint16_t FieldExtension = 0x08;
constexpr uint16_t FieldGroupMember = 0x80;

struct KindRow {
    const char* label;
    int style;   // -1: as kind 0
    int family;  // -1: the record's rule (kind 0: first child's, else the record's)
};

const KindRow kindRows[] = {
    {"", -1, -1},
    {"Extension bit", 7, RulePer},
    {"Extension size bit", 7, RulePer},
    {"Extension preamble length", 7, RulePer},
    {"Extension preamble :", 7, RulePer},
    {"Extension addition group (beginning with '%1') preamble :", 7, RulePer},
    {"Extension length", 7, RulePer},
    {"Choice index size bit", 7, RulePer},
    {"Extension content", 6, RulePer},
    {"Padding bits", 7, RulePer},
    {"Length", 7, RulePer},
    {"Content", 6, RulePer},
    {"Choice index", 7, RulePer},
    {"Preamble :", 7, RulePer},
    {"Trailing bits", -1, -1},
    {"Extra bits", -1, -1},
    {"Skipped bits", -1, -1},
    {"Tag", 1, RuleBer},
    {"Length", 2, RuleBer},
    {"Value", 3, RuleBer},
    {"END-OF-CONTENTS", 4, RuleBer},
    {"Unused bits length", 5, RuleBer},
    {"Unused bits", 5, RuleBer},
    {"White spaces", -1, RuleXer},
    {"XML preamble", -1, RuleXer},
    {"Start tag", 9, RuleXer},
    {"Empty tag", 11, RuleXer},
    {"Content", 13, RuleXer},
    {"End tag", 10, RuleXer},
    {"Attribute start", 12, RuleXer},
    {"Attribute end", -1, RuleXer},
    {"Attribute value", -1, RuleXer},
    {"Embedded value", -1, RuleXer},
    {"Root octets", 3, RuleOer},
    {"Extension octets", 3, RuleOer},
    {"Quantity field octets", 2, RuleOer},
};
constexpr int KindCount = int(sizeof kindRows / sizeof kindRows[0]);

bool isXmlRule(int rule) { return rule == RuleXer || rule == RuleCxer || rule == RuleExer; }
bool isBerRule(int rule) { return rule == RuleBer || rule == RuleDer || rule == RuleCer; }

VyrGlobal* worldOf(RuntimeSession* session) { return session != nullptr ? session->context() : nullptr; }

// The text of a run-time block freed with vyrFreeMemory.
QString takePathText(VyrGlobal* world, char* text) {
    if (text == nullptr)
        return QString();
    QString result = QString::fromLocal8Bit(text);
    vyrFreeMemory(world, text);
    return result;
}

QString pathTextOf(VyrGlobal* world, VyrPositionRecord* record) {
    char* text = nullptr;
    vyrPositionPathText(world, record, &text);
    return takePathText(world, text);
}

// A place in the bytes, compared bit by bit.
qint64 bitPlace(int byte, int bit) { return qint64(byte) * 8 + bit; }

}  // namespace

bool isPerFamily(int rule) { return rule == RulePer || rule == RuleUper; }

// ---- EncodingPart -------------------------------------------------------------------------------

QString EncodingPart::kindLabel(int kind) {
    return kind >= 0 && kind < KindCount ? QString::fromLatin1(kindRows[kind].label) : QString();
}

int EncodingPart::kindStyle(int kind, const FieldAnnotation* owner) {
    const int style = kind >= 0 && kind < KindCount ? kindRows[kind].style : -1;
    if (style >= 0)
        return style;
    return owner != nullptr && (owner->flags() & FieldAnnotation::UnknownExtensions) != 0 ? 8 : 0;
}

int EncodingPart::bitLength() const {
    if (owner != nullptr && (owner->flags() & FieldAnnotation::Absent) != 0)
        return 0;
    return (endByte - startByte) * 8 - startBit + endBit;
}

int EncodingPart::rule() const {
    if (rule_ >= 0)
        return rule_;
    const int family = kind >= 0 && kind < KindCount ? kindRows[kind].family : -1;
    if (family >= 0)
        return family;
    if (kind == 0 && !children.isEmpty())
        return children.first().rule();
    return owner != nullptr ? owner->record()->encodingRule() : -1;
}

QString EncodingPart::bitString(const QByteArray& bytes, int groupSize, bool showOutside, int startByte, int startBit,
                                int endByte, int endBit, QChar placeholder) {
    QString text;
    if (bitPlace(endByte, endBit) <= bitPlace(startByte, startBit) || groupSize < 1)
        return text;
    for (int byte = startByte; byte <= endByte; ++byte) {
        if (byte == endByte && endBit == 0)
            break;
        const int octet = byte >= 0 && byte < bytes.size() ? quint8(bytes[byte]) : 0;
        for (int bit = 0; bit < 8; ++bit) {
            const bool inside = bitPlace(byte, bit) >= bitPlace(startByte, startBit) &&
                                bitPlace(byte, bit) < bitPlace(endByte, endBit);
            if (inside)
                text += (octet & (0x80 >> bit)) != 0 ? QLatin1Char('1') : QLatin1Char('0');
            else if (showOutside)
                text += placeholder;
            if ((bit + 1) % groupSize == 0 && (inside || showOutside))
                text += QLatin1Char(' ');
        }
    }
    return text.simplified();
}

QString EncodingPart::bits(int flags) const {
    if (owner == nullptr)
        return QString();
    return bitString(owner->record()->bytes(), 4, (flags & 4) != 0, startByte, startBit, endByte, endBit,
                     kind == 0 ? QLatin1Char('9') : QLatin1Char('x'));
}

QString EncodingPart::hexText(int limit, bool* cut) const {
    if (cut != nullptr)
        *cut = false;
    if (owner == nullptr || bitLength() == 0 || owner->record()->bytes().isEmpty())
        return QString();
    const QByteArray& bytes = owner->record()->bytes();
    if (isXmlRule(rule())) {
        const int end = endByte + (endBit != 0 ? 1 : 0);
        int length = end - startByte;
        if (limit > 0 && length > limit) {
            length = limit;
            if (cut != nullptr)
                *cut = true;
        }
        return QString::fromUtf8(bytes.mid(startByte, length));
    }
    const bool withinOneByte = startByte == endByte || (endByte == startByte + 1 && endBit == 0);
    if (withinOneByte && (startBit != 0 || endBit != 0))
        return QStringLiteral("<%1>").arg(bitString(bytes, 4, true, startByte, startBit, endByte, endBit, QLatin1Char('.')));
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    int byte = startByte;
    if (startBit != 0) {
        text += QStringLiteral("<%1>").arg(bitString(bytes, 4, true, byte, startBit, byte + 1, 0, QLatin1Char('.')));
        ++byte;
    }
    for (; byte < endByte && byte < bytes.size(); ++byte) {
        if (limit > 0 && text.size() >= limit) {
            if (cut != nullptr)
                *cut = true;
            return text;
        }
        if (!text.isEmpty() && byte % 2 == 0)
            text += QLatin1Char(' ');
        const int octet = quint8(bytes[byte]);
        text += QLatin1Char(digits[octet >> 4]);
        text += QLatin1Char(digits[octet & 0xF]);
    }
    if (endBit != 0) {
        if (!text.isEmpty() && endByte % 2 == 0)
            text += QLatin1Char(' ');
        text += QStringLiteral("<%1>").arg(bitString(bytes, 4, true, endByte, 0, endByte, endBit, QLatin1Char('.')));
    }
    return text;
}

QString EncodingPart::tagText() const {
    if (owner == nullptr || startBit != 0)
        return QString();
    const QByteArray& bytes = owner->record()->bytes();
    const int end = std::min(int(bytes.size()), endByte + (endBit != 0 ? 1 : 0));
    if (startByte < 0 || startByte >= end)
        return QString();
    VyrGlobal* world = worldOf(owner->record()->session());
    if (world == nullptr)
        return QString();
    const auto* octets = reinterpret_cast<const unsigned char*>(bytes.constData()) + startByte;
    const int32_t length = end - startByte;
    const int rule = owner->record()->encodingRule();
    const int32_t savedRules = vyrGetEncodingRules(world);
    if (rule == RuleOer || rule == RuleCoer)
        vyrSetEncodingRules(world, VYR_OER);
    static const char* const classes[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    QString text;
    const int32_t count = vyrIaCountTlvs(world, octets, length);
    for (int32_t n = 1; n <= count; ++n) {
        const int32_t number = vyrIaGetTlvTagNumber(world, octets, length, n);
        if (number == -1)
            continue;
        const uint32_t tagClass = vyrIaGetTlvClass(world, octets, length, n) & 3u;
        if (!text.isEmpty())
            text += QLatin1Char(' ');
        text += QStringLiteral("[%1%2]").arg(QLatin1String(classes[tagClass])).arg(number);
        if (tagClass == 0) {
            char* name = vyrIaGetTlvTagText(world, octets, length);
            if (name != nullptr) {
                text += QStringLiteral(" : %1").arg(QString::fromLocal8Bit(name));
                vyrIaFreeText(world, name);
            }
        }
    }
    vyrSetEncodingRules(world, savedRules);
    return text;
}

int EncodingPart::lengthValue() const {
    if (owner == nullptr || startBit != 0)
        return -2;
    const QByteArray& bytes = owner->record()->bytes();
    if (startByte < 0 || startByte >= bytes.size())
        return -2;
    VyrGlobal* world = worldOf(owner->record()->session());
    if (world == nullptr)
        return -2;
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes.constData()) + startByte;
    uint32_t remaining = uint32_t(bytes.size() - startByte);
    return ber_read_length(world, &cursor, &remaining);
}

QString EncodingPart::detailsText(int flags, int firstByte, int width) const {
    if (owner != nullptr && (owner->flags() & FieldAnnotation::UnknownExtensions) != 0)
        return (flags & 1) != 0 ? QStringLiteral("Unknown extension additions") : QString();
    QString text;
    const QString label = kindLabel(kind);
    const bool perBits = isPerFamily(rule()) || kind == 14 || kind == 15 || kind == 16 || kind == 21 || kind == 22;
    QString bitText;
    if ((flags & 2) != 0 && perBits) {
        bitText = bits(flags);
        if ((flags & 4) != 0 && kind != 0) {
            QString aligned;
            for (int byte = firstByte; firstByte >= 0 && byte < startByte; ++byte)
                aligned += QStringLiteral("xxxx xxxx ");
            aligned += bitText;
            while ((aligned.count(QLatin1Char(' ')) + 1) / 2 < width)
                aligned += QStringLiteral(" xxxx xxxx");
            bitText = aligned;
        }
        if (bitText.size() > 40 && (kind == 11 || kind == 8) && (flags & 0x10) == 0)
            bitText = bitText.left(20) + QStringLiteral("...") + bitText.right(20);
        text += bitText;
        if ((flags & 1) != 0 && !label.isEmpty())
            text += QStringLiteral(" : ");
    }
    QStringList names;
    if (owner != nullptr && (kind == 4 || kind == 5 || kind == 13))
        names = owner->preambleBitNames(kind, groupIndex);
    int nameIndex = 0;
    if ((flags & 1) != 0) {
        if (kind == 5) {
            if (!names.isEmpty()) {
                text += label.arg(names.first());
                nameIndex = 1;
            }
        } else {
            text += label;
        }
    }
    if ((flags & 2) != 0 && (kind == 4 || kind == 5 || kind == 13) && !names.isEmpty()) {
        const QString plain = bits(flags);
        QString mask = plain;
        for (QChar& c : mask)
            if (c == QLatin1Char('0') || c == QLatin1Char('1'))
                c = QLatin1Char('x');
        int number = 0;
        for (int i = 0; i < plain.size(); ++i) {
            const QChar bit = plain[i];
            if (bit != QLatin1Char('0') && bit != QLatin1Char('1'))
                continue;
            QString shown = mask;
            shown[i] = bit;
            const QString state = bit == QLatin1Char('1') ? QStringLiteral("present") : QStringLiteral("absent");
            const QString name = names[std::min(nameIndex, int(names.size()) - 1)];
            if (name == QLatin1String("[[")) {
                const QString first = nameIndex + 1 < names.size() ? names[nameIndex + 1] : QString();
                text += QStringLiteral("\n%1 : bit #%2=%3: extension addition group (beginning with '%4') is %5")
                            .arg(shown).arg(number).arg(bit).arg(first, state);
                while (nameIndex < names.size() - 1 && names[nameIndex] != QLatin1String("]]"))
                    ++nameIndex;
                if (nameIndex < names.size() - 1)
                    ++nameIndex;
            } else {
                text += QStringLiteral("\n%1 : bit #%2=%3: %4 field '%5' is %6")
                            .arg(shown)
                            .arg(number)
                            .arg(bit)
                            .arg(kind == 4 ? QStringLiteral("extension") : QStringLiteral("optional"), name, state);
                if (nameIndex < names.size() - 1)
                    ++nameIndex;
            }
            ++number;
        }
    }
    if (kind == 17 && (flags & 1) != 0) {
        const QString tag = tagText();
        if (!tag.isEmpty())
            text += QStringLiteral(" : ") + tag;
    }
    if (kind == 18 && (flags & 1) != 0) {
        const int length = lengthValue();
        if (length == -1)
            text += QStringLiteral(" : Indefinite");
        else if (length != -2)
            text += QStringLiteral(" : %1").arg(length);
    }
    QStringList childTexts;
    for (const EncodingPart& child : children) {
        const QString childText = child.detailsText(flags | 0xC, firstByte, width);
        if (!childText.isEmpty())
            childTexts.append(childText);
    }
    if (!childTexts.isEmpty())
        text += QLatin1Char('\n') + childTexts.join(QLatin1Char('\n'));
    return text;
}

// ---- Asn1Encoding -------------------------------------------------------------------------------

Asn1Encoding::Asn1Encoding(RuntimeSession* session, int rule, const VyrBuf& buffer, ValueNode* node,
                           VyrPositionRecord* positions, int offset)
    : Asn1Encoding(session, rule,
                   buffer.value != nullptr && buffer.length > 0
                       ? QByteArray(reinterpret_cast<const char*>(buffer.value), buffer.length)
                       : QByteArray(),
                   node, positions, offset) {}

Asn1Encoding::Asn1Encoding(RuntimeSession* session, int rule, const QByteArray& bytes, ValueNode* node,
                           VyrPositionRecord* positions, int offset)
    : session_(session), positions_(positions), encodingRule_(rule), offset_(offset), bytes_(bytes) {
    VyrGlobal* world = worldOf(session_);
    if (node != nullptr && node->type() != nullptr && world != nullptr)
        pduNumber_ = vyrIaGetPduNumber(world, node->type()->handle());
    if (node != nullptr && annotations_.isEmpty())
        addAnnotation(new FieldAnnotation(this, positions_, QString::number(pduNumber_), node, 0, 0, 0, 0));
}

Asn1Encoding::~Asn1Encoding() {
    if (positions_ != nullptr)
        if (VyrGlobal* world = worldOf(session_))
            vyrFreePositionTree(world, positions_);
    QSet<FieldAnnotation*> owned;
    for (FieldAnnotation* annotation : qAsConst(annotations_))
        owned.insert(annotation);
    annotations_.clear();
    qDeleteAll(owned);
}

void Asn1Encoding::addAnnotation(FieldAnnotation* annotation) {
    annotations_.insert(annotation->key(), annotation);
    if (annotation->node() == nullptr)
        return;
    QStringList elements;
    annotation->node()->pathElements(elements, 1);
    const QString shortPath = elements.join(QLatin1Char('.'));
    if (!shortPath.isEmpty() && !annotations_.contains(shortPath))
        annotations_.insert(shortPath, annotation);
}

void Asn1Encoding::setCheckedValidity(bool valid, const QString& message) {
    checked_ = valid ? 1 : 2;
    checkMessage_ = valid ? QString() : message;
}

bool Asn1Encoding::takeCheckedValidity(bool* valid, QString* message) {
    if (checked_ == 0)
        return false;
    *valid = checked_ == 1;
    *message = checkMessage_;
    checked_ = 0;
    checkMessage_.clear();
    return true;
}

void Asn1Encoding::deferPositions() {
    if (positions_ == nullptr && !bytes_.isEmpty())
        positionsPending_ = true;
}

VyrPositionRecord* Asn1Encoding::positions() {
    ensurePositions();
    return positions_;
}

// The tree is made by decoding the record's own bytes once more, for their positions alone,
// with the settings that decoded the message except that no constraint is checked (a message
// kept with its violations has its positions too) and nothing is traced. The elements of a
// SET OF or SEQUENCE OF after the first `ElementRecordLimit` get no records of their own: a
// list of millions of elements costs the records of the rows a reader can reach in practice,
// not one per element. A decode that fails leaves the record without positions, as a record
// made without them.
void Asn1Encoding::ensurePositions() {
    if (!positionsPending_)
        return;
    positionsPending_ = false;
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr || pduNumber_ <= 0 || bytes_.isEmpty())
        return;
    const uint32_t reportFlags = vyrGetReportFlags(world);
    const uint32_t decodingFlags = vyrGetDecodingFlags(world);
    const int32_t rules = vyrGetEncodingRules(world);
    vyrSetReportFlags(world, 0);
    vyrSetDecodingFlags(world, decodingFlags | CONSTRAIN);
    vyrSetEncodingRules(world, EncodingRules::runtimeId(encodingRule_));
    VyrPositionContext limited{};
    limited.elementRecords = ElementRecordLimit;
    VyrInnerGlobal* inner = world->inner;
    VyrPositionContext* published = inner != nullptr ? inner->positionContext : nullptr;
    if (inner != nullptr && published == nullptr)
        inner->positionContext = &limited;
    int32_t pdu = pduNumber_;
    VyrBuf input{int32_t(bytes_.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes_.constData()))};
    VyrPositionRecord* tree = nullptr;
    const int32_t code = vyrDecodeWithPositions(world, &pdu, &input, nullptr, &tree);
    if (inner != nullptr)
        inner->positionContext = published;
    vyrSetEncodingRules(world, rules);
    vyrSetDecodingFlags(world, decodingFlags);
    vyrSetReportFlags(world, reportFlags);
    if (code != 0 || pdu != pduNumber_) {
        if (tree != nullptr)
            vyrFreePositionTree(world, tree);
        return;
    }
    positions_ = tree;
    if (FieldAnnotation* root = annotations_.value(QString::number(pduNumber_), nullptr))
        root->place(positions_, 0, 0, 0, 0);
}

FieldAnnotation* Asn1Encoding::annotationFor(ValueNode* node) {
    if (node == nullptr)
        return nullptr;
    ensurePositions();
    QStringList elements;
    if (!(node->hasEncoding() && pduNumber_ <= 0))
        node->pathElements(elements, 3);
    const QString key = elements.isEmpty() ? QString::number(pduNumber_) : elements.join(QLatin1Char('.'));
    if (FieldAnnotation* stored = annotations_.value(key, nullptr))
        return stored;
    FieldAnnotation* made = nullptr;
    if (elements.isEmpty()) {
        made = new FieldAnnotation(this, positions_, key, node, 0, 0, 0, 0);
    } else {
        VyrGlobal* world = worldOf(session_);
        if (world == nullptr || positions_ == nullptr)
            return nullptr;
        VyrPositionRecord* found = nullptr;
        uint32_t byte = 0;
        uint32_t bit = 0;
        const QByteArray path = key.toLocal8Bit();
        const int code = vyrPositionFindByPath(world, path.constData(), positions_, &found, &byte, &bit);
        if (found == nullptr)
            return nullptr;
        // An element after the list's recorded ones has no record, and no place to show.
        if (code == 1 && found->omitted > 0)
            return nullptr;
        if (code == 0) {
            made = new FieldAnnotation(this, found, key, node, 0, 0, 0, 0);
        } else if (code == 1) {
            const QString enclosingKey = pathTextOf(world, found);
            FieldAnnotation* enclosing = annotations_.value(enclosingKey, nullptr);
            if (enclosing == nullptr) {
                enclosing = new FieldAnnotation(this, found, enclosingKey, nullptr, 0, 0, 0, 0);
                addAnnotation(enclosing);
            }
            made = new FieldAnnotation(this, enclosing, key, node, int(byte), int(bit));
        } else {
            return nullptr;
        }
    }
    addAnnotation(made);
    return made;
}

FieldAnnotation* Asn1Encoding::annotationAt(int byte, int bit) {
    ensurePositions();
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr || positions_ == nullptr || byte < 0 || bit < 0 || bit > 7)
        return nullptr;
    VyrPositionRecord* kept = nullptr;
    QString keptPath;
    uint32_t keptStart = 0, keptStartBit = 0, keptEnd = 0, keptEndBit = 0;
    const int lastBit = isPerFamily(encodingRule_) ? 7 : bit;
    for (int b = bit; b <= lastBit; ++b) {
        uint32_t startByte = uint32_t(byte);
        uint32_t startBit = uint32_t(b);
        uint32_t endByte = 0;
        uint32_t endBit = 0;
        VyrPositionRecord* found = nullptr;
        char* text = nullptr;
        if (vyrPositionFindAtOffset(world, positions_, &found, &startByte, &startBit, &endByte, &endBit, &text) != 0 ||
            found == nullptr) {
            takePathText(world, text);
            continue;
        }
        const QString path = takePathText(world, text);
        const bool marked = path.contains(QLatin1Char('^')) || path.contains(QLatin1Char('~'));
        bool replace = kept == nullptr;
        if (!replace && !marked) {
            const bool keptMarked = keptPath.contains(QLatin1Char('^')) || keptPath.contains(QLatin1Char('~'));
            const bool fits = int(startByte) == byte || int(endByte) == byte;
            const bool keptFits = int(keptStart) == byte || int(keptEnd) == byte;
            const bool inside = bitPlace(int(startByte), int(startBit)) >= bitPlace(int(keptStart), int(keptStartBit)) &&
                                bitPlace(int(endByte), int(endBit)) <= bitPlace(int(keptEnd), int(keptEndBit));
            replace = keptMarked || (fits && !keptFits) || (inside && found != kept);
        }
        if (replace) {
            kept = found;
            keptPath = path;
            keptStart = startByte;
            keptStartBit = startBit;
            keptEnd = endByte;
            keptEndBit = endBit;
        }
    }
    if (kept == nullptr)
        return nullptr;
    ValueNode* root = rootNode();
    if (keptPath.contains(QLatin1Char('+'))) {
        // Every unknown extension addition of a SEQUENCE shares the annotation of "+1".
        QStringList elements = keptPath.split(QLatin1Char('.'));
        ValueNode* node = root != nullptr ? root->findNode(elements, 3, 0) : nullptr;
        if (node != nullptr && node->parent() != nullptr && node->parent()->type() != nullptr &&
            node->parent()->type()->kind() == TypeNode::KindSequence) {
            elements.last() = QStringLiteral("+1");
            keptPath = elements.join(QLatin1Char('.'));
            VyrPositionRecord* again = nullptr;
            const QByteArray path = keptPath.toLocal8Bit();
            if (vyrPositionFindByPath(world, path.constData(), positions_, &again, &keptStart, &keptStartBit) == 0 &&
                again != nullptr) {
                kept = again;
                vyrPositionExtent(world, kept, &keptStart, &keptStartBit, &keptEnd, &keptEndBit);
            }
        }
    } else if (keptPath.contains(QLatin1Char('^')) || keptPath.contains(QLatin1Char('~'))) {
        VyrPositionRecord* up = nullptr;
        if (vyrPositionNext(world, kept, &up, 0) == 0 && up != nullptr) {
            kept = up;
            keptPath = pathTextOf(world, kept);
            vyrPositionExtent(world, kept, &keptStart, &keptStartBit, &keptEnd, &keptEndBit);
        }
    }
    if (FieldAnnotation* stored = annotations_.value(keptPath, nullptr))
        return stored;
    ValueNode* node = root != nullptr ? root->findNode(keptPath.split(QLatin1Char('.')), 3, 0) : nullptr;
    auto* made = new FieldAnnotation(this, kept, keptPath, node, int(keptStart), int(keptStartBit), int(keptEnd),
                                     int(keptEndBit));
    addAnnotation(made);
    return made;
}

ValueNode* Asn1Encoding::rootNode() const {
    FieldAnnotation* root = annotations_.value(QString::number(pduNumber_), nullptr);
    return root != nullptr ? root->node() : nullptr;
}

void Asn1Encoding::appendBytes(const QByteArray& bytes) {
    if (positions_ != nullptr || positionsPending_)
        return;
    bytes_.append(bytes);
    if (FieldAnnotation* root = annotations_.value(QString::number(pduNumber_), nullptr))
        const_cast<EncodingPart&>(root->rootPart()).endByte = bytes_.size();
}

void Asn1Encoding::appendFill(char byte, int count) {
    if (count > 0)
        appendBytes(QByteArray(count, byte));
}

QString Asn1Encoding::perDetailsText() const {
    if (bytes_.isEmpty())
        return QString();
    if (isBerRule(encodingRule_))
        return printToString(bytes_, 0x68);
    if (!isPerFamily(encodingRule_))
        return QString();
    VyrGlobal* world = worldOf(session_);
    if (world == nullptr)
        return QString();
    const int32_t savedRules = vyrGetEncodingRules(world);
    vyrSetEncodingRules(world, EncodingRules::runtimeId(encodingRule_));
    QString text;
    {
        PrintCapture capture(world, &text);
        int32_t pdu = pduNumber_;
        VyrBuf input{int32_t(bytes_.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(bytes_.constData()))};
        Asn1Project* project = session_->project();
        const uint32_t flags = uint32_t(project != nullptr ? project->settingFlags(14) : 0) | 0x40u;
        vyrPrintPER(world, &pdu, &input, nullptr, flags, nullptr);
    }
    vyrSetEncodingRules(world, savedRules);
    return text;
}

// ---- FieldAnnotation ----------------------------------------------------------------------------

FieldAnnotation::FieldAnnotation(Asn1Encoding* record, VyrPositionRecord* positionRecord, const QString& key,
                                 ValueNode* node, int startByte, int startBit, int endByte, int endBit)
    : record_(record), node_(node), key_(key) {
    place(positionRecord, startByte, startBit, endByte, endBit);
}

void FieldAnnotation::place(VyrPositionRecord* positionRecord, int startByte, int startBit, int endByte, int endBit) {
    positionRecord_ = positionRecord;
    parentAnnotation_ = nullptr;
    parentLooked_ = false;
    flags_ = 0;
    text_.clear();
    rootPart_ = EncodingPart();
    if (positionRecord_ != nullptr) {
        const uint32_t bits = positionRecord_->flags;
        if ((bits & PositionInPieces) != 0)
            flags_ |= InPieces;
        if ((bits & PositionBit80000) != 0)
            flags_ |= PositionFlag80000;
        if ((bits & PositionUnknownExtension) != 0)
            flags_ |= UnknownExtensions;
        if ((bits & PositionBit40000000) != 0)
            flags_ |= PositionFlag40000000;
        if ((bits & PositionBit80000000) != 0)
            flags_ |= PositionFlag80000000;
    }
    rootPart_.owner = this;
    rootPart_.kind = 0;
    rootPart_.style = EncodingPart::kindStyle(0, this);
    rootPart_.startByte = startByte;
    rootPart_.startBit = quint8(startBit);
    rootPart_.endByte = endByte;
    rootPart_.endBit = quint8(endBit);
    if (flags_ == UnknownExtensions && node_ != nullptr && node_->parent() != nullptr &&
        node_->parent()->type() != nullptr && node_->parent()->type()->kind() == TypeNode::KindSequence) {
        collectUnknownExtensions();
        return;
    }
    if (startByte == 0 && startBit == 0 && endByte == 0 && endBit == 0) {
        VyrGlobal* world = worldOf(record_->session());
        uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
        if (positionRecord_ != nullptr && world != nullptr &&
            vyrPositionExtent(world, positionRecord_, &sb, &sbit, &eb, &ebit) == 0) {
            rootPart_.startByte = int(sb);
            rootPart_.startBit = quint8(sbit);
            rootPart_.endByte = int(eb);
            rootPart_.endBit = quint8(ebit);
        } else if (positionRecord_ == nullptr) {
            rootPart_.endByte = record_->bytes().size();
        }
    }
    if (bitPlace(rootPart_.endByte, rootPart_.endBit) < bitPlace(rootPart_.startByte, rootPart_.startBit)) {
        rootPart_.endByte = rootPart_.startByte;
        rootPart_.endBit = rootPart_.startBit;
    }
    if (flags_ != UnknownExtensions && positionRecord_ != nullptr)
        buildParts();
}

FieldAnnotation::FieldAnnotation(Asn1Encoding* record, FieldAnnotation* parent, const QString& key, ValueNode* node,
                                 int byte, int bit)
    : record_(record), parentAnnotation_(parent), parentLooked_(true), node_(node), key_(key), flags_(Absent) {
    rootPart_.owner = this;
    rootPart_.style = EncodingPart::kindStyle(0, this);
    rootPart_.startByte = rootPart_.endByte = byte;
    rootPart_.startBit = rootPart_.endBit = quint8(bit);
}

void FieldAnnotation::collectUnknownExtensions() {
    VyrGlobal* world = worldOf(record_->session());
    if (world == nullptr)
        return;
    QList<EncodingPart> pieces;
    for (VyrPositionRecord* at = positionRecord_; at != nullptr && (at->flags & PositionUnknownExtension) != 0;) {
        uint32_t sb = 0, sbit = 0, eb = 0, ebit = 0;
        vyrPositionExtent(world, at, &sb, &sbit, &eb, &ebit);
        EncodingPart piece;
        piece.owner = this;
        piece.style = EncodingPart::kindStyle(0, this);
        piece.startByte = int(sb);
        piece.startBit = quint8(sbit);
        piece.endByte = int(eb);
        piece.endBit = quint8(ebit);
        if (!pieces.isEmpty() && bitPlace(pieces.last().endByte, pieces.last().endBit) != bitPlace(piece.startByte, piece.startBit))
            flags_ |= InPieces;
        pieces.append(piece);
        VyrPositionRecord* next = nullptr;
        if (vyrPositionNext(world, at, &next, 2) != 0)
            break;
        at = next;
    }
    if (pieces.isEmpty())
        return;
    rootPart_.startByte = pieces.first().startByte;
    rootPart_.startBit = pieces.first().startBit;
    rootPart_.endByte = pieces.last().endByte;
    rootPart_.endBit = pieces.last().endBit;
    if (pieces.size() >= 2)
        rootPart_.children = pieces;
}

void FieldAnnotation::buildParts() {
    VyrGlobal* world = worldOf(record_->session());
    if (world == nullptr)
        return;
    const uint32_t savedExtended = vyrGetExtendedFlags(world);
    const int32_t savedRules = vyrGetEncodingRules(world);
    vyrSetExtendedFlags(world, savedExtended | PartsFollowRecordRules);

    QList<EncodingPart> done;     // parts and closed content runs
    QList<EncodingPart> run;      // the parts since the last content stretch closed a run
    bool preamble = false;
    bool contentRun = false;
    int groups = 0;
    qint64 lastContentEnd = -1;
    int ruleIndex = -1;
    auto closeRun = [&]() {
        if (run.size() >= 2) {
            EncodingPart group;
            group.owner = this;
            group.style = 7;
            group.rule_ = ruleIndex;
            group.startByte = run.first().startByte;
            group.startBit = run.first().startBit;
            group.endByte = run.last().endByte;
            group.endBit = run.last().endBit;
            group.children = run;
            done.append(group);
        } else {
            done.append(run);
        }
        run.clear();
    };
    auto addPart = [&](int kind, int sb, int sbit, int eb, int ebit) {
        if (kind == 23 || kind == 24)
            return;
        EncodingPart part;
        part.owner = this;
        part.kind = kind;
        part.style = EncodingPart::kindStyle(kind, this);
        part.rule_ = ruleIndex;
        part.startByte = sb;
        part.startBit = quint8(sbit);
        part.endByte = eb;
        part.endBit = quint8(ebit);
        if (kind == 4 || kind == 13)
            preamble = true;
        if (kind == 5)
            part.groupIndex = ++groups;
        if (kind == 8 || kind == 11 || kind == 33 || kind == 34) {
            if (contentRun && lastContentEnd != bitPlace(sb, sbit) && !run.isEmpty())
                closeRun();
            contentRun = true;
            lastContentEnd = bitPlace(eb, ebit);
        }
        if (kind == 25 || kind == 26) {
            VyrPositionRecord* at = positionRecord_;
            VyrPositionRecord* next = nullptr;
            while (vyrPositionNext(world, at, &next, 2) == 0 && next != nullptr &&
                   (next->flags & PositionAttributeFollows) != 0) {
                if ((next->flags & PositionAttribute) != 0 && (next->flags & PositionInPieces) == 0) {
                    uint32_t asb = 0, asbit = 0, aeb = 0, aebit = 0;
                    vyrPositionExtent(world, next, &asb, &asbit, &aeb, &aebit);
                    EncodingPart attribute;
                    attribute.owner = this;
                    attribute.kind = 29;
                    attribute.style = 12;
                    attribute.rule_ = ruleIndex;
                    attribute.startByte = int(asb);
                    attribute.startBit = quint8(asbit);
                    attribute.endByte = int(aeb);
                    attribute.endBit = quint8(aebit);
                    run.append(attribute);
                }
                at = next;
            }
        }
        run.append(part);
    };

    const qint64 end = bitPlace(rootPart_.endByte, rootPart_.endBit);
    uint32_t cursorByte = uint32_t(rootPart_.startByte);
    uint32_t cursorBit = rootPart_.startBit;
    while (bitPlace(int(cursorByte), int(cursorBit)) < end) {
        uint32_t partByte = cursorByte;
        uint32_t partBit = cursorBit;
        uint32_t partEndByte = 0;
        uint32_t partEndBit = 0;
        const uint32_t answer = vyrPositionPartKind(world, positionRecord_, &partByte, &partBit, &partEndByte, &partEndBit);
        const int kind = int(answer & 0xFFFF);
        if (ruleIndex < 0)
            ruleIndex = EncodingRules::indexFromRuntimeId(vyrGetEncodingRules(world));
        const qint64 partEnd = bitPlace(int(partEndByte), int(partEndBit));
        if (kind == 0 || partEnd <= bitPlace(int(cursorByte), int(cursorBit)))
            break;
        uint32_t atByte = partByte;
        uint32_t atBit = partBit;
        if ((answer & 0x10000) != 0) {
            while (bitPlace(int(atByte), int(atBit)) < partEnd) {
                uint32_t nestedByte = atByte;
                uint32_t nestedBit = atBit;
                const uint32_t octets =
                    vyrPositionInnermostAt(world, positionRecord_, &nestedByte, &nestedBit, partEndByte, partEndBit);
                if (octets == 0 || bitPlace(int(nestedByte), int(nestedBit)) >= partEnd) {
                    addPart(kind, int(atByte), int(atBit), int(partEndByte), int(partEndBit));
                    break;
                }
                if (bitPlace(int(nestedByte), int(nestedBit)) > bitPlace(int(atByte), int(atBit)))
                    addPart(kind, int(atByte), int(atBit), int(nestedByte), int(nestedBit));
                else if (bitPlace(int(nestedByte), int(nestedBit)) < bitPlace(int(atByte), int(atBit)))
                    flags_ |= InPieces;
                const qint64 skipped = bitPlace(int(nestedByte), int(nestedBit)) + qint64(octets) * 8;
                if (skipped <= bitPlace(int(atByte), int(atBit)))
                    break;
                atByte = uint32_t(skipped / 8);
                atBit = uint32_t(skipped % 8);
            }
        } else {
            addPart(kind, int(atByte), int(atBit), int(partEndByte), int(partEndBit));
        }
        cursorByte = partEndByte;
        cursorBit = partEndBit;
    }
    vyrSetEncodingRules(world, savedRules);
    vyrSetExtendedFlags(world, savedExtended);

    const bool openRun = contentRun && !done.isEmpty();
    QList<EncodingPart> parts = done;
    parts.append(run);
    if (parts.isEmpty())
        return;
    if (parts.size() == 1 || (!preamble && !openRun)) {
        rootPart_.children = parts;
        return;
    }
    EncodingPart group;
    group.owner = this;
    group.style = 7;
    group.rule_ = ruleIndex;
    group.startByte = parts.first().startByte;
    group.startBit = parts.first().startBit;
    group.endByte = parts.last().endByte;
    group.endBit = parts.last().endBit;
    group.children = parts;
    rootPart_.children = {group};
}

void FieldAnnotation::encodedLength(int* bytes, int* bits) const {
    int length = 0;
    if ((flags_ & Absent) == 0) {
        if ((flags_ & InPieces) != 0)
            for (const EncodingPart& piece : rootPart_.children)
                length += piece.bitLength();
        else
            length = rootPart_.bitLength();
    }
    if (bytes != nullptr)
        *bytes = length / 8;
    if (bits != nullptr)
        *bits = length % 8;
}

QString FieldAnnotation::hexText(int limit, bool* cut) const {
    if (cut != nullptr)
        *cut = false;
    if ((flags_ & Absent) != 0)
        return QString();
    if ((flags_ & InPieces) != 0 && !rootPart_.children.isEmpty()) {
        QString text;
        for (const EncodingPart& piece : rootPart_.children) {
            if (limit > 0 && text.size() >= limit) {
                if (cut != nullptr)
                    *cut = true;
                break;
            }
            bool pieceCut = false;
            if (&piece != &rootPart_.children.first())
                text += QStringLiteral(" ... ");
            text += piece.hexText(limit > 0 ? qMax(limit - text.size(), 1) : -1, &pieceCut);
            if (pieceCut) {
                if (cut != nullptr)
                    *cut = true;
                break;
            }
        }
        return text;
    }
    return rootPart_.hexText(limit, cut);
}

int FieldAnnotation::ruleFamily() const {
    if (rootPart_.children.isEmpty())
        return record_->encodingRule();
    const EncodingPart* part = &rootPart_.children.first();
    while (part->rule_ < 0 && part->kind == 0 && !part->children.isEmpty())
        part = &part->children.first();
    return part->rule();
}

FieldAnnotation* FieldAnnotation::parentAnnotation() {
    if (parentLooked_)
        return parentAnnotation_;
    parentLooked_ = true;
    VyrGlobal* world = worldOf(record_->session());
    VyrPositionRecord* up = nullptr;
    if (world == nullptr || positionRecord_ == nullptr || vyrPositionNext(world, positionRecord_, &up, 0) != 0 ||
        up == nullptr)
        return nullptr;
    const QString path = pathTextOf(world, up);
    parentAnnotation_ = record_->annotations().value(path, nullptr);
    if (parentAnnotation_ == nullptr) {
        parentAnnotation_ = new FieldAnnotation(record_, up, path, nullptr, 0, 0, 0, 0);
        record_->addAnnotation(parentAnnotation_);
    }
    return parentAnnotation_;
}

QStringList FieldAnnotation::preambleBitNames(int kind, int groupIndex) const {
    QStringList names;
    VyrGlobal* world = worldOf(record_->session());
    const void* type = positionRecord_ != nullptr ? positionRecord_->type : nullptr;
    if (world == nullptr || type == nullptr)
        return names;
    const uint32_t count = vyrIaGetComponentCount(world, type);
    auto nameOf = [&](uint32_t i) {
        QString name = QString::fromLocal8Bit(vyrIaGetComponentName(world, type, i));
        if (name.isEmpty())
            return QStringLiteral("unknown");
        if (name == QLatin1String("vyrUnknownExt"))
            return QStringLiteral("unknown extension");
        return name;
    };
    auto flagsOf = [&](uint32_t i) -> uint16_t {
        const ct_field_entry* field = vyrIaGetComponentField(world, type, i);
        return field != nullptr ? field->field_flags : 0;
    };
    if (kind == 4) {
        bool inGroup = false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t flags = flagsOf(i);
            const bool member = (flags & FieldGroupMember) != 0;
            if (inGroup && !member) {
                names.append(QStringLiteral("]]"));
                inGroup = false;
            }
            if ((flags & (FieldExtension | FieldGroupMember)) == 0)
                continue;
            if (member && !inGroup) {
                names.append(QStringLiteral("[["));
                inGroup = true;
            }
            names.append(nameOf(i));
        }
        if (inGroup)
            names.append(QStringLiteral("]]"));
    } else if (kind == 5) {
        int group = 0;
        bool inGroup = false;
        for (uint32_t i = 0; i < count; ++i) {
            const bool member = (flagsOf(i) & FieldGroupMember) != 0;
            if (member && !inGroup)
                ++group;
            inGroup = member;
            if (!member || group != groupIndex)
                continue;
            if (names.isEmpty())
                names.append(nameOf(i));
            if ((flagsOf(i) & FieldOptional) != 0)
                names.append(nameOf(i));
        }
    } else if (kind == 13) {
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t flags = flagsOf(i);
            if ((flags & FieldOptional) != 0 && (flags & (FieldExtension | FieldGroupMember)) == 0)
                names.append(nameOf(i));
        }
    }
    return names;
}
