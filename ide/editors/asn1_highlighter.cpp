#include "ide/editors/asn1_highlighter.h"

#include <QColor>
#include <QFont>

namespace {

// The states a line ends in (QSyntaxHighlighter's block state): plain text, inside a
// character string, inside a bit or hexadecimal string, or inside a block comment whose depth
// is the state less kBlockCommentBase.
constexpr int kInText = 0;
constexpr int kInCharacterString = 1;
constexpr int kInBinaryString = 2;
constexpr int kBlockCommentBase = 2;
// Deeper nesting than this is held at this depth (the state stays a small positive number).
constexpr int kMaxCommentDepth = 100000;

// The reserved words of the notation, as the compiler's lexer knows them.
const char* const kReservedWords[] = {
    "ABSENT", "ABSTRACT-SYNTAX", "ALL", "ANY", "APPLICATION", "AUTOMATIC", "BEGIN", "BIT", "BMPString",
    "BOOLEAN", "BY", "CHARACTER", "CHOICE", "CLASS", "COMPONENT", "COMPONENTS", "CONSTRAINED", "CONTAINING",
    "DATE", "DATE-TIME", "DEFAULT", "DEFINED", "DEFINITIONS", "DURATION", "EMBEDDED", "ENCODED",
    "ENCODING-CONTROL", "END", "ENUMERATED", "EXCEPT", "EXPLICIT", "EXPORTS", "EXTENSIBILITY", "EXTERNAL",
    "FALSE", "FROM", "GeneralizedTime", "GeneralString", "GraphicString", "IA5String", "IDENTIFIER",
    "IMPLICIT", "IMPLIED", "IMPORTS", "INCLUDES", "INSTANCE", "INSTRUCTIONS", "INTEGER", "INTERSECTION",
    "ISO646String", "MAX", "MIN", "MINUS-INFINITY", "NOT-A-NUMBER", "NULL", "NumericString", "OBJECT",
    "ObjectDescriptor", "OCTET", "OF", "OID-IRI", "OPTIONAL", "PATTERN", "PDV", "PLUS-INFINITY", "PRESENT",
    "PrintableString", "PRIVATE", "REAL", "RELATIVE-OID", "RELATIVE-OID-IRI", "SEQUENCE", "SET", "SETTINGS",
    "SIZE", "STRING", "SYNTAX", "T61String", "TAGS", "TeletexString", "TIME", "TIME-OF-DAY", "TRUE",
    "TYPE-IDENTIFIER", "UNION", "UNIQUE", "UNIVERSAL", "UniversalString", "UTCTime", "UTF8String",
    "VideotexString", "VisibleString", "WITH",
};

const QSet<QStringView>& reservedWords() {
    // The views point into the list; both live for the process.
    static const QStringList* words = [] {
        auto* list = new QStringList;
        for (const char* word : kReservedWords) list->append(QString::fromLatin1(word));
        return list;
    }();
    static const QSet<QStringView>* set = [] {
        auto* views = new QSet<QStringView>;
        for (const QString& word : *words) views->insert(QStringView(word));
        return views;
    }();
    return *set;
}

inline bool isLetter(ushort c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isDigit(ushort c) { return c >= '0' && c <= '9'; }
inline bool isHexDigit(ushort c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
inline bool isBlank(ushort c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// The end of a name starting at `i`: letters, digits and single hyphens between them (a
// hyphen before another one starts a comment; a name never ends with a hyphen).
int nameEnd(const QChar* s, int n, int i) {
    int j = i + 1;
    while (j < n) {
        const ushort c = s[j].unicode();
        if (isLetter(c) || isDigit(c)) {
            ++j;
        } else if (c == '-' && j + 1 < n && (isLetter(s[j + 1].unicode()) || isDigit(s[j + 1].unicode()))) {
            j += 2;
        } else {
            break;
        }
    }
    return j;
}

// The end of a number starting at `i`: digits, a fraction ("." and digits, so that "0..255" is
// two numbers) and an exponent.
int numberEnd(const QChar* s, int n, int i) {
    int j = i;
    while (j < n && isDigit(s[j].unicode())) ++j;
    if (j + 1 < n && s[j] == QLatin1Char('.') && isDigit(s[j + 1].unicode())) {
        j += 2;
        while (j < n && isDigit(s[j].unicode())) ++j;
    }
    if (j < n && (s[j] == QLatin1Char('e') || s[j] == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < n && s[k] == QLatin1Char('-')) ++k;
        if (k < n && isDigit(s[k].unicode())) {
            j = k;
            while (j < n && isDigit(s[j].unicode())) ++j;
        }
    }
    return j;
}

// The index just past the quote that ends a character string whose text starts at `i` ("" is a
// quote inside it); -1 when the line ends first.
int characterStringEnd(const QChar* s, int n, int i) {
    for (int j = i; j < n; ++j) {
        if (s[j] != QLatin1Char('"')) continue;
        if (j + 1 < n && s[j + 1] == QLatin1Char('"')) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The body of a bit or hexadecimal string from `i`: hexadecimal digits and blanks. Returns the
// index of the first other character (n when the line ends first).
int binaryBodyEnd(const QChar* s, int n, int i) {
    int j = i;
    while (j < n && (isHexDigit(s[j].unicode()) || isBlank(s[j].unicode()))) ++j;
    return j;
}

// Past the closing apostrophe at `j` and the B or H letter after it.
int binaryStringEnd(const QChar* s, int n, int j) {
    ++j;
    if (j < n) {
        const ushort c = s[j].unicode();
        if (c == 'B' || c == 'b' || c == 'H' || c == 'h') ++j;
    }
    return j;
}

// Reads a block comment from `i` with *depth comments open; returns where the outermost one
// ends (n when it goes on past the line, *depth then still above 0).
int blockCommentEnd(const QChar* s, int n, int i, int* depth) {
    int j = i;
    while (j < n && *depth > 0) {
        if (s[j] == QLatin1Char('/') && j + 1 < n && s[j + 1] == QLatin1Char('*')) {
            if (*depth < kMaxCommentDepth) ++*depth;
            j += 2;
        } else if (s[j] == QLatin1Char('*') && j + 1 < n && s[j + 1] == QLatin1Char('/')) {
            --*depth;
            j += 2;
        } else {
            ++j;
        }
    }
    return j;
}

// The end of a "--" comment whose text starts at `i`: past the next "--", or the line's end.
int lineCommentEnd(const QChar* s, int n, int i) {
    for (int j = i; j + 1 < n; ++j)
        if (s[j] == QLatin1Char('-') && s[j + 1] == QLatin1Char('-')) return j + 2;
    return n;
}

}  // namespace

Asn1Highlighter::Asn1Highlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    for (int category = 0; category < CategoryCount; ++category)
        formats_[category] = format(static_cast<Category>(category));
}

QTextCharFormat Asn1Highlighter::format(Category category) {
    QTextCharFormat format;
    switch (category) {
        case Keyword:
            format.setForeground(QColor(0, 0, 160));
            format.setFontWeight(QFont::Bold);
            break;
        case Comment:
            format.setForeground(QColor(0, 128, 0));
            format.setFontItalic(true);
            break;
        case String: format.setForeground(QColor(163, 21, 21)); break;
        case Number: format.setForeground(QColor(152, 0, 152)); break;
        case TypeReference: format.setForeground(QColor(0, 118, 150)); break;
        case ValueReference: format.setForeground(QColor(150, 84, 0)); break;
        case Plain:
        case CategoryCount: break;
    }
    return format;
}

bool Asn1Highlighter::isReservedWord(QStringView word) { return reservedWords().contains(word); }

void Asn1Highlighter::setReferenceNames(const QSet<QString>& typeNames, const QSet<QString>& valueNames,
                                        bool recolour) {
    if (typeNames == typeNames_ && valueNames == valueNames_) return;
    typeNames_ = typeNames;
    valueNames_ = valueNames;
    referenceNames_.clear();
    nameStorage_.clear();
    nameStorage_.reserve(typeNames.size() + valueNames.size());
    for (const QString& name : valueNames) nameStorage_.append(name);
    for (const QString& name : typeNames) nameStorage_.append(name);
    // The list holds its strings from here on, so views into them stay valid.
    const int values = valueNames.size();
    for (int k = 0; k < nameStorage_.size(); ++k)
        referenceNames_.insert(QStringView(nameStorage_.at(k)), k < values ? ValueReference : TypeReference);
    if (recolour) rehighlight();
}

Asn1Highlighter::Category Asn1Highlighter::wordCategory(QStringView word) const {
    if (reservedWords().contains(word)) return Keyword;
    return referenceNames_.value(word, Plain);
}

void Asn1Highlighter::mark(int start, int length, Category category) {
    if (length > 0 && category != Plain) setFormat(start, length, formats_[category]);
}

void Asn1Highlighter::highlightBlock(const QString& text) {
    const QChar* s = text.constData();
    const int n = text.size();
    int state = qMax(kInText, previousBlockState());
    int i = 0;

    // What the line before left open.
    if (state == kInCharacterString) {
        const int end = characterStringEnd(s, n, 0);
        mark(0, end < 0 ? n : end, String);
        if (end < 0) {
            setCurrentBlockState(state);
            return;
        }
        i = end;
        state = kInText;
    } else if (state == kInBinaryString) {
        const int body = binaryBodyEnd(s, n, 0);
        if (body == n) {
            mark(0, n, String);
            setCurrentBlockState(state);
            return;
        }
        // A closing apostrophe ends the string; any other character shows that it was none.
        i = s[body] == QLatin1Char('\'') ? binaryStringEnd(s, n, body) : body;
        mark(0, i, String);
        state = kInText;
    } else if (state > kBlockCommentBase) {
        int depth = state - kBlockCommentBase;
        i = blockCommentEnd(s, n, 0, &depth);
        mark(0, i, Comment);
        if (depth > 0) {
            setCurrentBlockState(kBlockCommentBase + depth);
            return;
        }
        state = kInText;
    }

    while (i < n) {
        const ushort c = s[i].unicode();
        const ushort next = i + 1 < n ? s[i + 1].unicode() : 0;
        if (c == '-' && next == '-') {
            const int end = lineCommentEnd(s, n, i + 2);
            mark(i, end - i, Comment);
            i = end;
        } else if (c == '/' && next == '*') {
            int depth = 1;
            const int end = blockCommentEnd(s, n, i + 2, &depth);
            mark(i, end - i, Comment);
            if (depth > 0) {
                state = kBlockCommentBase + depth;
                break;
            }
            i = end;
        } else if (c == '"') {
            const int end = characterStringEnd(s, n, i + 1);
            mark(i, (end < 0 ? n : end) - i, String);
            if (end < 0) {
                state = kInCharacterString;
                break;
            }
            i = end;
        } else if (c == '\'') {
            const int body = binaryBodyEnd(s, n, i + 1);
            if (body == n) {
                mark(i, n - i, String);
                state = kInBinaryString;
                break;
            }
            if (s[body] == QLatin1Char('\'')) {
                const int end = binaryStringEnd(s, n, body);
                mark(i, end - i, String);
                i = end;
            } else {
                ++i;  // an apostrophe that opens no string
            }
        } else if (isLetter(c)) {
            const int end = nameEnd(s, n, i);
            mark(i, end - i, wordCategory(QStringView(s + i, end - i)));
            i = end;
        } else if (c == '&' && isLetter(next)) {
            i = nameEnd(s, n, i + 1);  // a field of a class: no reference of the outline
        } else if (isDigit(c)) {
            const int end = numberEnd(s, n, i);
            mark(i, end - i, Number);
            i = end;
        } else {
            ++i;
        }
    }
    setCurrentBlockState(state);
}
