#include "ide/project/asn1_outline.h"

#include <limits>

#include <QFile>
#include <QList>
#include <QTextCodec>

#include "ide/app/quillet_application.h"

namespace {

int dotCount(const QByteArray& key) { return key.count('.'); }

}  // namespace

QVector<int> Asn1Outline::keyPath(const QByteArray& key) {
    QVector<int> path;
    for (const QByteArray& part : key.split('.')) path.append(part.toInt());
    return path;
}

void Asn1Outline::attach(const QString& path, const QByteArray& key) {
    if (!file_.filePath().isEmpty() && path == file_.absoluteFilePath() && key == key_) return;
    clear();
    key_ = key;
    if (key_.isEmpty()) readHeader(path, &key_);
    file_ = QFileInfo(path);
}

void Asn1Outline::clear() {
    if (isValid()) QFile::remove(file_.absoluteFilePath());
    file_ = QFileInfo();
    key_.clear();
    text_.clear();
    sectionLines_.clear();
    moduleTable_.clear();
}

bool Asn1Outline::isValid() const {
    if (file_.filePath().isEmpty()) return false;
    return QFileInfo::exists(file_.absoluteFilePath());
}

QDateTime Asn1Outline::lastModified() const {
    if (!isValid()) return QDateTime();
    return QFileInfo(file_.absoluteFilePath()).lastModified();
}

QString Asn1Outline::readHeader(const QString& path, QByteArray* key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return QString();
    QByteArray line = file.readLine();
    if (line.isEmpty() || line.startsWith('\n')) line = file.readLine();
    if (line.endsWith('\n')) line.chop(1);
    const int first = line.indexOf('|');
    if (first < 0) return QString();
    if (key != nullptr) *key = line.left(first);
    const int last = line.lastIndexOf('|');
    return QString::fromUtf8(line.mid(last + 1));
}

bool Asn1Outline::readText() {
    QFile file(file_.filePath());
    if (file_.filePath().isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
    text_ = file.readAll();
    return !text_.isEmpty();
}

int Asn1Outline::categoryOfCode(int code) {
    switch (code) {
        case 12: return 1;
        case 13: return 2;
        case 14: return 3;
        case 15: return 4;
        case 16: return 5;
        case 0: return 6;
        case 1: case 4: case 5: case 6: case 8: case 9: case 10: case 11: case 17: return 7;
        case 2: case 3: case 7: case 21: case 22: return 8;
        case 20: return 9;
        case 18: return 10;
        case 19: return 11;
        default: return 0;
    }
}

QByteArray Asn1Outline::cutText(const QByteArray& text) {
    const int cut = text.indexOf(" {");
    return cut < 0 ? text : text.left(cut);
}

bool Asn1Outline::utf8Mode() {
    QTextCodec* codec = nullptr;
    if (QuilletApplication* application = QuilletApplication::instance())
        codec = application->textCodec();
    else
        codec = QTextCodec::codecForLocale();
    return codec != nullptr && codec->name().toLower() == "utf-8";
}

// ---- Line access ----------------------------------------------------------------------------

Asn1Outline::Line Asn1Outline::lineFrom(int offset) const {
    Line line;
    if (offset < 0 || offset >= text_.size()) return line;
    while (offset < text_.size() && text_.at(offset) == '\n') {
        line.emptyBefore = true;
        ++offset;
    }
    if (offset >= text_.size()) return line;
    line.start = offset;
    const int end = text_.indexOf('\n', offset);
    line.end = end < 0 ? text_.size() : end;
    return line;
}

QByteArray Asn1Outline::field(const Line& line, int index) const {
    if (!line.valid()) return QByteArray();
    int from = line.start;
    for (int k = 0; k < index; ++k) {
        const int bar = text_.indexOf('|', from);
        if (bar < 0 || bar >= line.end) return QByteArray();
        from = bar + 1;
    }
    int to = line.end;
    if (index < 5) {
        const int bar = text_.indexOf('|', from);
        if (bar >= 0 && bar < line.end) to = bar;
    }
    return text_.mid(from, to - from);
}

QByteArray Asn1Outline::subFieldBefore(const QByteArray& field) {
    const int colon = field.indexOf(':');
    return colon < 0 ? field : field.left(colon);
}

QByteArray Asn1Outline::subFieldAfter(const QByteArray& field) {
    const int colon = field.indexOf(':');
    return colon < 0 ? QByteArray() : field.mid(colon + 1);
}

int Asn1Outline::itemCode(const Line& line) const {
    bool ok = false;
    const int code = subFieldBefore(field(line, 1)).toInt(&ok);
    return ok ? code : -1;
}

QVector<int> Asn1Outline::positions(const Line& line) const {
    QVector<int> list(7, 0);
    list[0] = subFieldBefore(field(line, 2)).toInt();
    const QList<QByteArray> numbers = field(line, 3).split(':');
    for (int k = 0; k < numbers.size() && k < 6; ++k) list[k + 1] = numbers.at(k).toInt();
    return list;
}

void Asn1Outline::span(const Line& line, int* start, int* length) const {
    const QVector<int> p = positions(line);
    const bool utf8 = utf8Mode();
    // A damaged outline may hold any numbers: worked out wide, then kept within int.
    const auto clamped = [](qint64 value) {
        return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
    };
    *start = clamped(qint64(p[1]) - p[3] - (utf8 ? p[5] : 0));
    *length = clamped(qint64(p[2]) - p[4] - (utf8 ? p[6] : 0));
}

bool Asn1Outline::isUnnamedOfCode(const Line& line, int code) const {
    if (!line.valid() || text_.at(line.start) != '|') return false;
    const QByteArray after = text_.mid(line.start + 1, qMin(3, line.end - line.start - 1));
    return after.startsWith(QByteArray::number(code));
}

int Asn1Outline::classify(const Line& line, int x) const {
    if (isUnnamedOfCode(line, 19)) return 3;
    int start = 0;
    int length = 0;
    span(line, &start, &length);
    if (x < start) return 0;
    if (x == start) return 1;
    if (qint64(x) >= qint64(start) + length) return 3;
    return 2;
}

void Asn1Outline::fill(const Line& line, Asn1OutlineLine& out) const {
    out.file = owner_;
    out.start = line.start;
    out.end = line.end;
    const int code = itemCode(line);
    if (code == 2 || code == 22) {
        out.text = text_.mid(line.start, line.end - line.start);
        return;
    }
    // Fields 0 to 3 with their separators, an empty references list, the rest of the line.
    int from = line.start;
    int bars = 0;
    while (bars < 4) {
        const int bar = text_.indexOf('|', from);
        if (bar < 0 || bar >= line.end) break;
        from = bar + 1;
        ++bars;
    }
    if (bars < 4) {
        out.text = text_.mid(line.start, line.end - line.start);
        return;
    }
    const int endOfReferences = text_.indexOf('|', from);
    out.text = text_.mid(line.start, from - line.start);
    if (endOfReferences >= 0 && endOfReferences < line.end)
        out.text += text_.mid(endOfReferences, line.end - endOfReferences);
}

// ---- Index ----------------------------------------------------------------------------------

bool Asn1Outline::ensureIndex() {
    if (text_.isEmpty() && !readText()) return false;
    if (!moduleTable_.isEmpty()) return true;
    sectionLines_.clear();
    int modules = 0;
    int m = 0;
    int items = 0;
    int i = 0;
    for (Line line = lineFrom(0); line.valid(); line = nextLine(line)) {
        const bool named = text_.at(line.start) != '|';
        const QByteArray key = named ? field(line, 0) : QByteArray();
        const int dots = dotCount(key);
        if (named && (dots == 1 || dots == 2)) {
            if (line.emptyBefore) {
                ++m;
                i = 0;
                if (m < modules) {
                    items = subFieldBefore(field(line, 4)).toInt() + 1;
                    moduleTable_[m] = QVector<int>(qMax(items, 1), 0);
                    moduleTable_[m][0] = line.start;
                } else {
                    items = 0;
                }
            } else {
                ++i;
                if (i < items) moduleTable_[m][i] = line.start;
            }
        } else if (named && key == key_ && moduleTable_.isEmpty()) {
            const int count = subFieldBefore(field(line, 4)).toInt();
            if (count <= 0) {
                moduleTable_.clear();
                sectionLines_.clear();
                return false;
            }
            modules = count + 1;
            moduleTable_ = QVector<QVector<int>>(modules);
            moduleTable_[0] = QVector<int>(modules, 0);
        } else if (!named) {
            if (isUnnamedOfCode(line, 18)) {
                if (m < modules) moduleTable_[0][m] = line.start;
            } else if (isUnnamedOfCode(line, 19)) {
                sectionLines_.append(line.start);
            }
        }
    }
    return !moduleTable_.isEmpty();
}

int Asn1Outline::regionEnd(int category, int offset, const QVector<int>& path) const {
    const int textEnd = text_.size();
    auto moduleEnd = [&]() {
        if (path.size() >= 2) {
            const int next = path[1] + 1;
            if (next >= 1 && next < moduleTable_.size() && !moduleTable_[next].isEmpty() &&
                isLineOffset(moduleTable_[next][0]))
                return moduleTable_[next][0];
        }
        return textEnd;
    };
    switch (category) {
        case 2:
        case 10:
            return moduleEnd();
        case 4:
        case 5:
            for (int m = 1; m < moduleTable_.size(); ++m) {
                for (int entry : moduleTable_[m])
                    if (entry > offset) return entry;
                if (moduleTable_[0].size() > m && moduleTable_[0][m] > offset) return moduleTable_[0][m];
            }
            return textEnd;
        case 7:
        case 8:
            if (path.size() > 2 && path[1] >= 1 && path[1] < moduleTable_.size()) {
                const QVector<int>& row = moduleTable_[path[1]];
                const int next = path[2] + 1;
                if (next >= 1 && next < row.size() && isLineOffset(row[next])) return row[next];
            }
            if (path.size() >= 2 && path[1] >= 0 && path[1] < moduleTable_[0].size() &&
                moduleTable_[0][path[1]] > 0)
                return moduleTable_[0][path[1]];
            return moduleEnd();
        default:
            return textEnd;
    }
}

// ---- Look-ups -------------------------------------------------------------------------------

Asn1Outline::Line Asn1Outline::definitionLine(const QByteArray& key, bool* reached) {
    *reached = false;
    if (!ensureIndex() || !key.startsWith(key_)) return Line();
    const QVector<int> path = keyPath(key);
    if (path.size() < 2) return Line();
    const int m = path[1];
    const int i = path.size() > 2 ? path[2] : 0;
    if (m < 1 || m >= moduleTable_.size() || i < 0 || i >= moduleTable_[m].size()) return Line();
    const int offset = moduleTable_[m][i];
    if (!isLineOffset(offset)) return Line();
    *reached = true;
    Line line = lineFrom(offset);
    if (path.size() > 3) {
        const QByteArray needle = "\n" + key + "|";
        int found = -1;
        if (text_.mid(line.end, needle.size()) == needle) {
            found = line.end;
        } else {
            const int end = regionEnd(7, line.start, path);
            const int at = text_.indexOf(needle, line.end);
            if (at >= 0 && at < end) found = at;
        }
        if (found < 0) return Line();
        line = lineFrom(found + 1);
    }
    return line;
}

bool Asn1Outline::findDefinition(const QByteArray& key, Asn1OutlineLine& out) {
    bool reached = false;
    const Line line = definitionLine(key, &reached);
    if (!line.valid()) return false;
    fill(line, out);
    return true;
}

bool Asn1Outline::lineAt(int x, Asn1OutlineLine& out, bool moduleOnly) {
    if (!ensureIndex() || moduleTable_.isEmpty()) return false;
    for (int m = 1; m < moduleTable_.size(); ++m) {
        const QVector<int>& row = moduleTable_[m];
        if (row.isEmpty() || !isLineOffset(row[0])) continue;
        const Line module = lineFrom(row[0]);
        const int where = classify(module, x);
        if (where == 0) return false;
        if (where == 3) continue;
        if (where == 1 || moduleOnly) {
            fill(module, out);
            return true;
        }
        const Line next = nextLine(module);
        if (next.valid() && !next.emptyBefore) {
            const int category = categoryOfCode(itemCode(next));
            if ((category == 3 || category == 4) && classify(next, x) == 2) {
                fill(next, out);
                return true;
            }
        }
        for (int i = 1; i < row.size(); ++i) {
            if (!isLineOffset(row[i])) continue;
            const Line item = lineFrom(row[i]);
            const int itemWhere = classify(item, x);
            if (itemWhere == 0) return false;
            if (itemWhere == 1 || itemWhere == 2) {
                fill(item, out);
                return true;
            }
        }
        return false;
    }
    return false;
}
