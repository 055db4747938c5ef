#include "ide/project/module_extractor.h"

#include <QObject>

namespace {

const QByteArray kDefinitions("DEFINITIONS");
const QByteArray kBegin("BEGIN");

bool isWhite(char c) { return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' '; }

bool isSeparator(char c) {
    if (isWhite(c) || c == '\0' || c == '#') {
        return true;
    }
    switch (c) {
    case '$': case '+': case '<': case '=': case '>': case '^': case '|': case '~': case '`':
        return true;
    default:
        return false;
    }
}

// Only ASCII letters and digits count; bytes of 128 and more are neither.
bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

bool startsAt(const QByteArray& text, int at, const char* token) {
    const int n = static_cast<int>(qstrlen(token));
    return at >= 0 && at + n <= text.size() && qstrncmp(text.constData() + at, token, static_cast<uint>(n)) == 0;
}

// lastIndexOf with a negative start position would search from the end: a start before the
// first byte finds nothing.
int lastIndexBefore(const QByteArray& text, const char* token, int from) {
    return from < 0 ? -1 : text.lastIndexOf(token, from);
}

}  // namespace

Asn1ModuleExtractor::Asn1ModuleExtractor(const QByteArray& text) : text_(text) {
    markers_ << qMakePair(QByteArray("ASN1START"), QByteArray("ASN1STOP")) << qMakePair(kDefinitions, QByteArray("END"));
}

void Asn1ModuleExtractor::setTags(const QString& startTag, const QString& stopTag) {
    markers_.clear();
    markers_ << qMakePair(startTag.toLocal8Bit(), stopTag.toLocal8Bit());
}

int Asn1ModuleExtractor::skipForward(int p) const {
    const int n = text_.size();
    for (;;) {
        while (p < n && isWhite(text_.at(p))) {
            ++p;
        }
        if (p + 1 < n && text_.at(p) == '-' && text_.at(p + 1) == '-') {
            const int close = text_.indexOf("--", p + 2);
            const int lineFeed = text_.indexOf('\n', p + 2);
            if (close < 0 && lineFeed < 0) {
                return -1;
            }
            p = (close >= 0 && (lineFeed < 0 || close < lineFeed)) ? close + 2 : lineFeed + 1;
        } else if (p + 1 < n && text_.at(p) == '/' && text_.at(p + 1) == '*') {
            const int close = text_.indexOf("*/", p + 2);
            if (close < 0) {
                return -1;
            }
            p = close + 2;
        } else {
            return p;
        }
    }
}

void Asn1ModuleExtractor::skipBackward() {
    int p = position_ - 1;
    while (p > 0) {
        const char c = text_.at(p);
        if (c == '\n') {
            const int lineStart = p > 0 ? text_.lastIndexOf('\n', p - 1) + 1 : 0;
            int count = 0;
            int last = -1;
            for (int at = lastIndexBefore(text_, "--", p - 1); at >= lineStart;
                 at = lastIndexBefore(text_, "--", at - 2)) {
                if (last < 0) {
                    last = at;
                }
                ++count;
            }
            if (count % 2 == 1) {
                p = last - 1;
                continue;
            }
        }
        if (isWhite(c)) {
            --p;
        } else if (text_.at(p - 1) == '-' && c == '-') {
            const int open = lastIndexBefore(text_, "--", p - 3);
            if (open < 0) {
                break;  // no comment start before it: the dashes are the previous token
            }
            p = open - 1;
        } else if (text_.at(p - 1) == '*' && c == '/') {
            const int open = lastIndexBefore(text_, "/*", p - 3);
            if (open < 0) {
                break;  // a "*/" that closes nothing is the previous token
            }
            p = open - 1;
        } else {
            break;
        }
    }
    // -1: a comment reached back to the first byte and no token precedes it.
    position_ = p;
}

bool Asn1ModuleExtractor::moveToNameStart() {
    int p = position_;
    if (p < 0 || p >= text_.size()) {
        return false;
    }
    while (p >= 0 && isNameByte(text_.at(p))) {
        --p;
    }
    const bool nonEmpty = p < position_;
    const bool alone = p < 0 || isSeparator(text_.at(p));
    position_ = p + 1;
    return nonEmpty && alone;
}

namespace {

enum HeaderCheck { HeaderValid, HeaderInvalid, HeaderAbort };

}  // namespace

int Asn1ModuleExtractor::findMarker(const QByteArray& marker, int* matchLength) const {
    const int n = text_.size();
    const bool tagMode = markers_.size() == 2 && (marker == "ASN1START" || marker == "ASN1STOP");
    int from = position_;
    for (;;) {
        const int start = text_.indexOf(marker, from);
        if (start < 0 || marker.isEmpty()) {
            return -1;
        }
        const int end = start + marker.size();
        if (marker == kDefinitions) {
            // The header up to "BEGIN": [word INSTRUCTIONS] [tagging TAGS] [EXTENSIBILITY IMPLIED] ::= BEGIN.
            int begin = text_.indexOf(kBegin, end);
            if (begin < 0) {
                return -1;
            }
            HeaderCheck verdict = HeaderInvalid;
            bool restart = true;
            while (restart) {
                restart = false;
                int scan = end;
                // Skips to the next token; 1 at "BEGIN", 0 elsewhere, -1 abort, 2 restart.
                auto next = [&](int& at) -> int {
                    at = skipForward(scan);
                    if (at < 0) {
                        return -1;
                    }
                    if (at > begin) {
                        begin = text_.indexOf(kBegin, at);
                        return begin < 0 ? -1 : 2;
                    }
                    return at == begin ? 1 : 0;
                };
                auto occurs = [&](const char* keyword) {
                    const int at = text_.indexOf(keyword, scan);
                    return at >= 0 && at < begin;
                };
                int at = 0;
                int state = 0;
                // A consumed token: 1 the header is complete, 0 go on, else the verdict.
                auto token = [&](const char* keyword, bool mayEnd) -> int {
                    state = next(at);
                    if (state == -1) {
                        verdict = HeaderAbort;
                        return -1;
                    }
                    if (state == 2) {
                        restart = true;
                        return -1;
                    }
                    if (at == end || !startsAt(text_, at, keyword)) {
                        verdict = HeaderInvalid;
                        return -1;
                    }
                    scan = at + static_cast<int>(qstrlen(keyword));
                    if (!mayEnd) {
                        return 0;
                    }
                    state = next(at);
                    if (state == -1) {
                        verdict = HeaderAbort;
                        return -1;
                    }
                    if (state == 2) {
                        restart = true;
                        return -1;
                    }
                    if (state == 1) {
                        verdict = HeaderValid;
                        return 1;
                    }
                    return 0;
                };
                auto passedOver = [&]() -> int {
                    state = next(at);
                    if (state == -1) {
                        verdict = HeaderAbort;
                        return -1;
                    }
                    if (state == 2) {
                        restart = true;
                        return -1;
                    }
                    if (state == 1) {
                        verdict = HeaderValid;
                        return 1;
                    }
                    return 0;
                };
                int r = 0;
                // Step 1: a word, then INSTRUCTIONS.
                if (occurs("INSTRUCTIONS")) {
                    state = next(at);
                    if (state == -1) {
                        verdict = HeaderAbort;
                        break;
                    }
                    if (state == 2) {
                        restart = true;
                        continue;
                    }
                    int stop = at;
                    while (stop < n && !isWhite(text_.at(stop)) && text_.at(stop) != '/' && text_.at(stop) != '-') {
                        ++stop;
                    }
                    if (at == end || stop == at) {
                        verdict = HeaderInvalid;
                        break;
                    }
                    scan = stop;
                    if ((r = passedOver()) != 0) {
                        if (r < 0 && restart) continue;
                        break;
                    }
                    if ((r = token("INSTRUCTIONS", true)) != 0) {
                        if (r < 0 && restart) continue;
                        break;
                    }
                } else if ((r = passedOver()) != 0) {
                    if (r < 0 && restart) continue;
                    break;
                }
                // Step 2: the tagging word, then TAGS.
                if (occurs("TAGS")) {
                    state = next(at);
                    if (state == -1) {
                        verdict = HeaderAbort;
                        break;
                    }
                    if (state == 2) {
                        restart = true;
                        continue;
                    }
                    const char* tagging = nullptr;
                    for (const char* word : {"AUTOMATIC", "EXPLICIT", "IMPLICIT"}) {
                        if (startsAt(text_, at, word)) {
                            tagging = word;
                        }
                    }
                    if (tagging == nullptr) {
                        verdict = HeaderInvalid;
                        break;
                    }
                    if ((r = token(tagging, true)) != 0 || (r = token("TAGS", true)) != 0) {
                        if (r < 0 && restart) continue;
                        break;
                    }
                } else if ((r = passedOver()) != 0) {
                    if (r < 0 && restart) continue;
                    break;
                }
                // Step 3 (no end of the header after it), then "::=" and "BEGIN" right after.
                if (occurs("IMPLIED")) {
                    if ((r = token("EXTENSIBILITY", false)) != 0 || (r = token("IMPLIED", false)) != 0) {
                        if (r < 0 && restart) continue;
                        break;
                    }
                }
                if ((r = token("::=", true)) != 0) {
                    if (r < 0 && restart) continue;
                    break;
                }
                verdict = HeaderInvalid;  // another token between "::=" and "BEGIN"
            }
            if (verdict == HeaderAbort) {
                return -1;
            }
            if (verdict != HeaderValid) {
                from = end;
                continue;
            }
        }
        int result = start;
        if (tagMode) {
            int q = start - 1;
            while (q >= 0 && isWhite(text_.at(q))) {
                --q;
            }
            if (q >= 1 && text_.at(q - 1) == '-' && text_.at(q) == '-') {
                result = q - 1;
            } else if (end != n) {
                from = end;
                continue;
            }
        }
        if (end < n && !isSeparator(text_.at(end))) {
            from = end;
            continue;
        }
        if (result > 0 && !isSeparator(text_.at(result - 1))) {
            from = end;
            continue;
        }
        *matchLength = end - result;
        return result;
    }
}

bool Asn1ModuleExtractor::findFirstMarker(int* matchLength) {
    for (const auto& pair : markers_) {
        const int at = findMarker(pair.first, matchLength);
        if (at >= 0) {
            start_ = pair.first;
            stop_ = pair.second;
            position_ = at;
            return true;
        }
    }
    return false;
}

bool Asn1ModuleExtractor::extract(QByteArray& output, QString& error) {
    int startLength = 0;
    if (!findFirstMarker(&startLength)) {
        error = QObject::tr("Failed to locate ASN.1 modules.");
        return false;
    }
    const bool moduleMode = start_ == kDefinitions;
    for (;;) {
        int stopLength = 0;
        const int stop = findMarker(stop_, &stopLength);
        bool notModule = false;
        if (moduleMode) {
            const int headerAt = position_;
            skipBackward();
            if (position_ >= 0 && text_.at(position_) == '}') {
                const int open = position_ > 0 ? text_.lastIndexOf('{', position_ - 1) : -1;
                if (open < 0) {
                    error = QObject::tr("An unmatched '}' is detected in the ASN.1 module declaration.");
                    return false;
                }
                position_ = open;
                skipBackward();
            }
            if (!moveToNameStart()) {
                notModule = true;
                position_ = headerAt + startLength;
            } else {
                if (stop < 0) {
                    error = QObject::tr("No closing ASN.1 tag is found.");
                    return false;
                }
                const int outputAt = output.size();
                output.append(text_.mid(position_, stop + stopLength - position_));
                if (stop > 1 && stop - 2 >= position_ && text_.at(stop - 2) == '.' && text_.at(stop - 1) == '#') {
                    output[outputAt + (stop - 2 - position_)] = ' ';
                    output[outputAt + (stop - 1 - position_)] = ' ';
                }
                output.append("\n\n\n");
            }
        } else {
            if (stop < 0) {
                error = QObject::tr("No closing ASN.1 tag is found.");
                return false;
            }
            const int from = position_ + startLength;
            output.append(text_.mid(from, stop - from));
        }
        if (!notModule) {
            position_ = stop + stopLength;
        }
        const int next = findMarker(start_, &startLength);
        if (next < 0) {
            break;
        }
        position_ = next;
    }
    // Word-processor cross-reference fields: "REF <bookmark> \h", possibly followed by the
    // text of a broken reference.
    const QByteArray shortEnd(" \\h");
    const QByteArray longEnd(" \\h Error! Reference source not found.");
    int at = output.indexOf("REF ");
    while (at >= 0) {
        const int shortAt = output.indexOf(shortEnd, at);
        const int longAt = output.indexOf(longEnd, at);
        if (shortAt < 0 && longAt < 0) {
            break;
        }
        if (shortAt >= 0 && (longAt < 0 || shortAt < longAt)) {
            output.remove(at, shortAt + shortEnd.size() - at);
        } else {
            output.remove(at, longAt + longEnd.size() - at);
        }
        at = output.indexOf("REF ", at);
    }
    return true;
}
