// The cross-reference queries of the outline index: every occurrence of a key in a file, the
// item or reference under a character position, the name of a key, and the text the
// references pane shows for an outline line.

#include <QList>

#include "ide/bridge/runtime_print.h"
#include "ide/project/asn1_outline.h"
#include "ide/project/document.h"

namespace {

int dotCount(const QByteArray& key) { return key.count('.'); }

// The module part of a key: up to (not including) its second ".", the key itself with one
// ".", nothing without one.
QByteArray modulePart(const QByteArray& key) {
    const int first = key.indexOf('.');
    if (first < 0) return QByteArray();
    const int second = key.indexOf('.', first + 1);
    return second < 0 ? key : key.left(second);
}

// True when `inner` is `outer` or lies below it (`outer` followed by ".").
bool isWithin(const QByteArray& inner, const QByteArray& outer) {
    return !outer.isEmpty() && inner.startsWith(outer) && (inner.size() == outer.size() || inner.at(outer.size()) == '.');
}

// A references list refers to the prefix when it starts with it, or when one of its entries
// starts with the key and ":" (with a key) or equals the prefix (without one).
bool refersTo(const QByteArray& list, const QByteArray& prefix, const QByteArray* key) {
    if (prefix.isEmpty()) return false;
    if (list.startsWith(prefix)) return true;
    const QByteArray keyed = key != nullptr ? *key + ':' : QByteArray();
    for (const QByteArray& entry : list.split(',')) {
        if (key != nullptr ? entry.startsWith(keyed) : entry == prefix) return true;
    }
    return false;
}

// Number i of a ":"-separated entry (0 when missing).
int entryNumber(const QList<QByteArray>& numbers, int i) { return i < numbers.size() ? numbers.at(i).toInt() : 0; }

// Field `index` of one outline line held on its own (field 5 runs to the end).
QByteArray lineField(const QByteArray& line, int index) {
    int from = 0;
    for (int k = 0; k < index; ++k) {
        const int bar = line.indexOf('|', from);
        if (bar < 0) return QByteArray();
        from = bar + 1;
    }
    if (index >= 5) return line.mid(from);
    const int bar = line.indexOf('|', from);
    return bar < 0 ? line.mid(from) : line.mid(from, bar - from);
}

}  // namespace

int Asn1Reference::start() const {
    return offset - offsetCorrection - (Asn1Outline::utf8Mode() ? utf8Correction : 0);
}

// ---- Occurrences ----------------------------------------------------------------------------

Asn1Reference Asn1Outline::definitionOccurrence(const Line& line, const QByteArray& key) const {
    const QVector<int> p = positions(line);
    Asn1Reference reference;
    reference.file = owner_;
    reference.key = key;
    reference.offsetCorrection = p[3];
    reference.utf8Correction = p[5];
    reference.line = p[0];
    reference.offset = p[1];
    reference.length = lineText(line).size();
    return reference;
}

void Asn1Outline::collectReferences(const Line& line, const QByteArray& key, QList<Asn1Reference>& out) const {
    if (!line.valid() || field(line, 3).isEmpty()) return;
    const QVector<int> p = positions(line);
    const QByteArray lineKey = field(line, 0);
    // A component of this line's item: its definition lies on one of the lines below.
    if (!lineKey.isEmpty() && lineKey != key && isWithin(key, lineKey)) {
        const int dots = dotCount(lineKey);
        for (Line below = nextLine(line); below.valid() && !below.emptyBefore; below = nextLine(below)) {
            const QByteArray belowKey = text_.at(below.start) == '|' ? QByteArray() : field(below, 0);
            if (belowKey == key) {
                out.append(definitionOccurrence(below, key));
                break;
            }
            if (belowKey != lineKey && dotCount(belowKey) <= dots) break;
        }
    }
    if (lineKey == key) out.append(definitionOccurrence(line, key));
    const QByteArray wanted = key + ':';
    const QList<QByteArray> entries = field(line, 4).split(',');
    bool any = false;
    for (const QByteArray& entry : entries) any = any || (entry.contains('.') && entry.startsWith(wanted));
    if (!any) return;
    // An item's list also holds an entry for each of its components that refers to the key,
    // starting at the component's identifier and spanning the component: it stands for the
    // component, not for a place where the name is written (the type reference inside the
    // component has an entry of its own). Such a component line names the key in its
    // reference field and has a name of its own.
    QList<qint64> componentStarts;
    if (categoryOfCode(itemCode(line)) == 7 && !lineKey.isEmpty()) {
        for (Line below = nextLine(line); below.valid() && !below.emptyBefore; below = nextLine(below)) {
            const QByteArray belowKey = text_.at(below.start) == '|' ? QByteArray() : field(below, 0);
            if (!belowKey.isEmpty() && !isWithin(belowKey, lineKey)) break;
            if (categoryOfCode(itemCode(below)) == 8 && field(below, 4) == key && !lineText(below).isEmpty())
                componentStarts.append(positions(below)[1]);
        }
    }
    QList<QByteArray> seen;
    for (const QByteArray& entry : entries) {
        if (!entry.contains('.') || !entry.startsWith(wanted) || seen.contains(entry)) continue;
        seen.append(entry);
        const QList<QByteArray> numbers = entry.split(':');
        if (componentStarts.contains(qint64(p[1]) + entryNumber(numbers, 2))) continue;
        Asn1Reference reference;
        reference.file = owner_;
        reference.key = numbers.at(0);
        reference.offsetCorrection = p[3] + entryNumber(numbers, 4);
        reference.utf8Correction = p[5] + entryNumber(numbers, 5);
        reference.line = p[0] + entryNumber(numbers, 1);
        reference.offset = p[1] + entryNumber(numbers, 2);
        reference.length = entryNumber(numbers, 3);
        out.append(reference);
    }
}

bool Asn1Outline::findReferences(const QByteArray& key, QList<Asn1Reference>& out) {
    const QByteArray prefix = modulePart(key);
    if (prefix.isEmpty() || !ensureIndex() || moduleTable_.isEmpty()) return false;
    QList<Asn1Reference> found;
    for (int m = 1; m < moduleTable_.size(); ++m) {
        const QVector<int>& row = moduleTable_[m];
        if (row.isEmpty() || !isLineOffset(row[0])) continue;
        const Line module = lineFrom(row[0]);
        const QByteArray moduleKey = field(module, 0);
        if (moduleKey == key) {
            collectReferences(module, key, found);
            continue;
        }
        bool inside = isWithin(key, moduleKey);
        for (Line line = nextLine(module); line.valid() && !line.emptyBefore; line = nextLine(line)) {
            const int category = categoryOfCode(itemCode(line));
            const QByteArray references = field(line, 4);
            if (category == 3) {
                if (!inside) continue;
                collectReferences(line, key, found);
                break;
            }
            if (category == 4) {
                // The IMPORTS line lists no modules of its own (its modules are the lines below
                // it), so an empty list does not end the walk.
                if (inside) break;
                if (references.isEmpty() || refersTo(references, prefix, nullptr)) continue;
                break;
            }
            if (category == 5) {
                if (refersTo(references, prefix, &key)) {
                    inside = true;
                    collectReferences(line, key, found);
                }
                continue;
            }
            if (category == 6 || category == 11) continue;
            break;
        }
        if (!inside) continue;
        for (int i = 1; i < row.size(); ++i)
            if (isLineOffset(row[i])) collectReferences(lineFrom(row[i]), key, found);
    }
    out.append(found);
    return !out.isEmpty();
}

// ---- The item under a position ----------------------------------------------------------------

Asn1Outline::Occurrence Asn1Outline::occurrenceAt(const Line& line, int x) const {
    Occurrence occurrence;
    if (!line.valid() || field(line, 3).isEmpty()) return occurrence;
    int start = 0;
    int length = 0;
    span(line, &start, &length);
    if (x < start) return occurrence;
    const QVector<int> p = positions(line);
    const QByteArray text = lineText(line);
    const int category = categoryOfCode(itemCode(line));
    if (x == 0 || (category != 5 && qint64(x) < qint64(start) + text.size())) {
        occurrence.found = true;
        occurrence.key = text_.at(line.start) == '|' ? QByteArray() : field(line, 0);
        occurrence.positions = p;
        occurrence.length = text.size();
        return occurrence;
    }
    const bool utf8 = utf8Mode();
    QList<QByteArray> seen;
    for (const QByteArray& entry : field(line, 4).split(',')) {
        if (!entry.contains('.') || seen.contains(entry)) continue;
        seen.append(entry);
        const QList<QByteArray> numbers = entry.split(':');
        // Worked out wide: a damaged outline may hold any numbers.
        const qint64 entryStart = (qint64(p[1]) + entryNumber(numbers, 2)) -
                                  (qint64(p[3]) + entryNumber(numbers, 4)) -
                                  (utf8 ? qint64(p[5]) + entryNumber(numbers, 5) : 0);
        const int entryLength = entryNumber(numbers, 3);
        if (entryStart > x) continue;
        if (entryLength != 0 && entryStart + entryLength <= x) continue;
        // A later entry that holds x wins over an earlier one.
        occurrence.found = true;
        occurrence.key = numbers.at(0);
        occurrence.positions = p;
        occurrence.length = entryLength;
    }
    return occurrence;
}

Asn1Outline::Line Asn1Outline::componentAt(const Line& item, int x) const {
    QVector<int> searched = keyPath(field(item, 0));
    const int end = regionEnd(7, item.start, searched);
    Line answer;
    for (Line line = nextLine(item); line.valid(); line = nextLine(line)) {
        if (line.emptyBefore || line.start >= end) break;
        const int where = classify(line, x);
        if (where == 0) break;
        if (where == 3) continue;
        if (where == 1) return line;
        const QVector<int> path = keyPath(field(line, 0));
        if (text_.at(line.start) != '|' && path.size() == searched.size() + 1 &&
            path.mid(0, searched.size()) == searched) {
            // A direct child holds x: look further below it; it answers when nothing deeper does.
            answer = line;
            searched = path;
            continue;
        }
        return line;
    }
    return answer;
}

QString Asn1Outline::resolveAt(const Line& line, int x, bool componentSearch, QByteArray* key) {
    Line on = line;
    Occurrence occurrence = occurrenceAt(line, x);
    if (!occurrence.found && componentSearch) {
        const Line component = componentAt(line, x);
        if (component.valid()) {
            on = component;
            occurrence = occurrenceAt(component, x);
        }
    }
    if (!occurrence.found || occurrence.key.isEmpty()) return QString();
    const QByteArray onKey = text_.at(on.start) == '|' ? QByteArray() : field(on, 0);
    if (key != nullptr) *key = onKey;
    if (occurrence.key == onKey) return QString::fromUtf8(lineText(on));
    if (key != nullptr) *key = occurrence.key;
    return nameOfKey(occurrence.key, line.start);
}

QString Asn1Outline::lastResort(const Line& line, int x, QByteArray* key) {
    const Occurrence occurrence = occurrenceAt(line, x);
    if (!occurrence.found || occurrence.key.isEmpty()) return QString();
    if (key != nullptr) *key = occurrence.key;
    return nameOfKey(occurrence.key, line.start);
}

QString Asn1Outline::walkItems(int module, int from, int x, QByteArray* key) {
    const QVector<int>& row = moduleTable_[module];
    Line last;
    for (int i = qMax(from, 1); i < row.size(); ++i) {
        if (!isLineOffset(row[i])) continue;
        const Line item = lineFrom(row[i]);
        last = item;
        switch (classify(item, x)) {
            case 0: return QString();
            case 1: {
                const QByteArray itemKey = field(item, 0);
                if (key != nullptr) *key = itemKey;
                return itemKey.isEmpty() ? QString() : QString::fromUtf8(lineText(item));
            }
            case 2: return resolveAt(item, x, true, key);
            default: break;
        }
    }
    return last.valid() ? lastResort(last, x, key) : QString();
}

QString Asn1Outline::itemAt(int x, QByteArray* key) {
    if (!ensureIndex() || moduleTable_.isEmpty()) return QString();
    for (int m = 1; m < moduleTable_.size(); ++m) {
        const QVector<int>& row = moduleTable_[m];
        if (row.isEmpty() || !isLineOffset(row[0])) continue;
        Line last;
        bool nextModule = false;
        for (Line line = lineFrom(row[0]); line.valid(); line = nextLine(line)) {
            if (line.start != row[0] && line.emptyBefore) {
                nextModule = true;
                break;
            }
            last = line;
            const int category = categoryOfCode(itemCode(line));
            const int where = classify(line, x);
            if (where == 0) return QString();
            if (where == 1) {
                const QByteArray lineKey = text_.at(line.start) == '|' ? QByteArray() : field(line, 0);
                if (key != nullptr) *key = lineKey;
                return lineKey.isEmpty() ? QString() : QString::fromUtf8(lineText(line));
            }
            if (where == 2) {
                if (category == 2) {
                    if (occurrenceAt(line, x).found) {
                        if (key != nullptr) *key = field(line, 0);
                        return QString::fromUtf8(lineText(line));
                    }
                    continue;
                }
                if (category == 3 || category == 5 || category == 10) return resolveAt(line, x, false, key);
                if (category == 7) return resolveAt(line, x, true, key);
                continue;
            }
            // x lies after the line's span.
            if (category == 2) {
                nextModule = true;
                break;
            }
            if (category == 4) return walkItems(m, 1, x, key);
            if (category == 7) return walkItems(m, 2, x, key);
        }
        if (nextModule) continue;
        return last.valid() ? lastResort(last, x, key) : QString();
    }
    return QString();
}

// ---- Names of keys ----------------------------------------------------------------------------

QString Asn1Outline::nameOfKey(const QByteArray& key, int lineOffset) {
    bool reached = false;
    const Line definition = definitionLine(key, &reached);
    QByteArray name;
    if (definition.valid()) {
        name = lineText(definition);
    } else if (!reached && lineOffset != 0) {
        const QByteArray module = modulePart(key);
        int moduleLine = -1;
        for (int m = 1; !module.isEmpty() && m < moduleTable_.size(); ++m) {
            const QVector<int>& row = moduleTable_[m];
            if (!row.isEmpty() && isLineOffset(row[0]) && row[0] <= lineOffset && row[0] > moduleLine)
                moduleLine = row[0];
        }
        bool marked = false;
        if (moduleLine > 0) {
            for (Line line = nextLine(lineFrom(moduleLine)); line.valid() && !line.emptyBefore;
                 line = nextLine(line)) {
                if (text_.at(line.start) != '|') break;
                const int code = itemCode(line);
                if (code == 16) {
                    if (marked) break;
                    if (refersTo(field(line, 4), module, &key)) {
                        marked = true;
                        if (key == module) {
                            name = lineText(line);
                            break;
                        }
                    }
                    continue;
                }
                if (marked && code == 0 && field(line, 4) == key) {
                    name = field(line, 5);
                    break;
                }
            }
        }
    }
    if (name.isEmpty() && !reached && owner_ != nullptr) {
        // The compiler lists no imported symbols under an import, so a name defined in another
        // file of the project is taken from that file's definition.
        Asn1File* defining = owner_->findFileForKey(key);
        Asn1OutlineLine line;
        if (defining != nullptr && defining != owner_ && defining->findDefinition(key, line))
            name = cutText(lineField(line.text, 5));
    }
    return QString::fromUtf8(name);
}

QString Asn1OutlineLine::displayText() const {
    const QByteArray codeField = lineField(text, 1);
    bool ok = false;
    const int code = Asn1Outline::subFieldBefore(codeField).toInt(&ok);
    const QByteArray lineText = Asn1Outline::cutText(lineField(text, 5));
    QString result;
    switch (ok ? code : -1) {
        case 14: result = QStringLiteral("EXPORTS"); break;
        case 15: result = QStringLiteral("IMPORTS"); break;
        case 18: result = QStringLiteral("ENCODING-CONTROL SECTION"); break;
        case 20: result = QStringLiteral("..."); break;
        case 21: {
            result = QString::fromUtf8(lineText);
            if (result.isEmpty()) {
                const QByteArray key = lineField(text, 0);
                const int dot = key.lastIndexOf('.');
                result = dot < 0 ? QStringLiteral("<inline>") : QString::fromLatin1(key.mid(dot + 1));
            }
            break;
        }
        case 2:
        case 22: {
            QString prefix = code == 22 ? QStringLiteral("CONTAINING ") : QString();
            QString name = QString::fromUtf8(lineText);
            if (name.startsWith(QLatin1String("COMPONENTS OF"))) {
                prefix = QStringLiteral("COMPONENTS OF ");
                name.clear();
            }
            if (name.isEmpty()) {
                const QByteArray referred = lineField(text, 4);
                if (!referred.isEmpty() && file != nullptr) name = file->nameOfKey(referred, 0);
                if (name.isEmpty()) {
                    const QByteArray number = Asn1Outline::subFieldAfter(codeField);
                    if (!number.isEmpty()) name = typeKindName(number.toInt());
                }
            }
            result = prefix + name;
            break;
        }
        default: result = QString::fromUtf8(lineText); break;
    }
    return result.isEmpty() ? QStringLiteral("<unnamed>") : result;
}
