// Turning typed or pasted text into the bytes that the value-notation reader takes.
#include <QStringList>

#include "ide/app/main_window_services.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "runtime/values/char_string_conversions.h"

namespace {

// BMPString, UniversalString, UTF8String, OID-IRI and RELATIVE-OID-IRI keep any character.
bool isUnicodeKind(int kind) { return kind == 3 || kind == 38 || kind == 40 || kind == 25 || kind == 30; }

// A control character or any character from U+007F on.
bool isIllegal(QChar c) { return c.unicode() < 0x20 || c.unicode() >= 0x7F; }

int nextIllegal(const QString& text, int from) {
    for (int i = std::max(from, 0); i < text.size(); ++i)
        if (isIllegal(text.at(i)))
            return i;
    return -1;
}

// The text as a braced list of quoted strings and {group, plane, row, cell} elements; `given`
// is the text before trimming, returned when a braced text cannot be rewritten.
QByteArray rewriteAsQuadruples(const QString& text, const QString& given, const QVector<uint32_t>& decoded) {
    const QByteArray unchanged = text.toLocal8Bit();
    int pos = nextIllegal(text, 0);
    if (pos < 0)
        return unchanged;
    const bool quoted = ValueNode::hasOpeningQuote(text);
    const bool braced = !quoted && text.startsWith(QLatin1Char('{'));
    int start = 0;
    int end = text.size();
    if (quoted) {
        start = 1;
        int closing = -1;
        for (int i = 1; i < text.size();) {
            const int at = text.indexOf(QLatin1Char('"'), i);
            if (at < 0)
                break;
            if (at + 1 < text.size() && text.at(at + 1) == QLatin1Char('"')) {
                i = at + 2;  // a doubled quote stands for one quote inside the string
                continue;
            }
            closing = at;
            break;
        }
        if (closing < 0 || closing < pos)
            return unchanged;
        end = closing;
    } else if (braced) {
        int depth = 0;
        int closing = -1;
        for (int i = 1; i < text.size() && closing < 0; ++i) {
            if (text.at(i) == QLatin1Char('{'))
                ++depth;
            else if (text.at(i) == QLatin1Char('}') && depth-- == 0)
                closing = i;
        }
        if (closing < 0 || closing < pos)
            return unchanged;
        end = closing + 1;
    }
    QString out;
    bool firstPass = true;
    for (;;) {
        if (out.isEmpty()) {
            if (!braced)
                out += QLatin1Char('{');
        } else {
            out += QLatin1Char(',');
        }
        if (pos > start) {
            const QString part = text.mid(start, pos - start);
            if (braced && firstPass) {
                if (!part.contains(QLatin1Char('"')))
                    return unchanged;
                out += part + QLatin1String("\",");
            } else {
                out += QLatin1Char('"') + part + QLatin1String("\",");
            }
        }
        if (!decoded.isEmpty() && pos < decoded.size() && decoded.at(pos) != 0) {
            const uint32_t code = decoded.at(pos);
            out += QStringLiteral("{%1,%2,%3,%4}")
                       .arg((code >> 24) & 0xFF)
                       .arg((code >> 16) & 0xFF)
                       .arg((code >> 8) & 0xFF)
                       .arg(code & 0xFF);
        } else {
            const ushort c = text.at(pos).unicode();
            out += QStringLiteral("{0,0,%1,%2}").arg(c >> 8).arg(c & 0xFF);
        }
        firstPass = false;
        start = pos + 1;
        if (start >= end)
            break;
        pos = nextIllegal(text, start);
        if (pos >= 0)
            continue;
        if (end > start) {
            const QString rest = text.mid(start, end - start);
            if (braced) {
                if (!rest.contains(QLatin1Char('"')))
                    return given.toLocal8Bit();
                out += QLatin1String(",\"") + rest;
            } else {
                out += QLatin1String(",\"") + rest + QLatin1Char('"');
            }
        }
        break;
    }
    if (!braced)
        out += QLatin1Char('}');
    return out.toLocal8Bit();
}

}  // namespace

bool ValueNode::hasOpeningQuote(const QString& text) {
    int quotes = 0;
    while (quotes < text.size() && text.at(quotes) == QLatin1Char('"'))
        ++quotes;
    return quotes % 2 == 1;
}

bool ValueNode::diagnosticConcerns(const QString& diagnostic, const QString& path) {
    if (!diagnostic.startsWith(path))
        return false;
    return diagnostic.size() == path.size() || path.isEmpty() || diagnostic.at(path.size()) == QLatin1Char('.');
}

QVector<uint32_t> ValueNode::decodeNestedUtf8(const QByteArray& bytes) {
    QVector<uint32_t> result;
    QByteArray again;
    bool decodedAny = false;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const int size = bytes.size();
    for (int i = 0; i < size;) {
        uint32_t length = 0;
        uint32_t code = 0;
        if (utf8_decode_seq(data + i, &length, &code, size_t(size - i)) && length > 0) {
            result.append(code);
            bool leading = true;
            for (int shift = 24; shift >= 0; shift -= 8) {
                const char byte = char((code >> shift) & 0xFF);
                if (leading && byte == 0)
                    continue;
                leading = false;
                again.append(byte);
            }
            i += int(length);
            decodedAny = true;
        } else {
            result.append(data[i]);
            again.append(char(data[i]));
            ++i;
        }
    }
    if (!decodedAny)
        return {};
    const QVector<uint32_t> deeper = decodeNestedUtf8(again);
    return deeper.isEmpty() ? result : deeper;
}

QByteArray ValueNode::inputBytes(TypeNode* type, const QString& text) {
    if (text.isEmpty())
        return QByteArray();
    QString working = text.startsWith(QLatin1Char('{')) || hasOpeningQuote(text) ? text.trimmed() : text;
    if (nextIllegal(working, 0) < 0)
        return working.toLocal8Bit();
    QByteArray list;
    for (QChar c : working) {
        const uchar high = uchar(c.unicode() >> 8);
        if (high != 0)
            list.append(char(high));
        list.append(char(c.unicode() & 0xFF));
    }
    QVector<uint32_t> decoded = decodeNestedUtf8(list);
    const int kind = type != nullptr ? type->kind() : 0;
    if (!isUnicodeKind(kind)) {
        QVector<uint32_t> characters = decoded;
        if (characters.isEmpty())
            for (QChar c : working)
                characters.append(c.unicode());
        QByteArray out;
        QStringList illegal;
        for (uint32_t code : characters) {
            const unsigned char byte = vyrIaMnemonicToChar(uchar((code >> 8) & 0xFF), uchar(code & 0xFF));
            out.append(char(byte));
            if (byte == '?' && code > 0xFF) {
                const QString shown = QString::fromUcs4(&code, 1);
                if (!illegal.contains(shown))
                    illegal.append(shown);
            }
        }
        if (!illegal.isEmpty()) {
            QString name = type != nullptr ? type->fieldTypeText() : QString();
            if (name.isEmpty())
                name = typeKindName(kind);
            const QString message =
                illegal.size() == 1
                    ? QObject::tr("The input %1 value includes an illegal character: '%2'.").arg(name, illegal.first())
                    : QObject::tr("The input %1 value includes illegal characters: %2.")
                          .arg(name, illegal.join(QLatin1String(", ")));
            RuntimeSession* session = type != nullptr ? type->session() : nullptr;
            postError(message, session != nullptr ? session->project() : nullptr);
        }
        return out;
    }
    if (!decoded.isEmpty()) {
        QString rebuilt;
        for (int i = 0; i < decoded.size(); ++i) {
            if (decoded[i] < 0xFFFF) {
                rebuilt += QChar(ushort(decoded[i]));
                decoded[i] = 0;
            } else {
                rebuilt += QChar(ushort(0xFFFF));  // stands for the code point kept in the list
            }
        }
        working = rebuilt;
        if (nextIllegal(working, 0) < 0)
            return working.toLocal8Bit();
    }
    return rewriteAsQuadruples(working, text, decoded);
}
