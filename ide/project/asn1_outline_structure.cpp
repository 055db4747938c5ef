// The structure of an outline as the text editor uses it: the modules and their assignments
// with their names, kinds and spans (for folding and for colouring the names they define),
// and the symbols the modules import (whose kinds the files that define them tell).

#include <QSet>

#include "ide/project/asn1_outline.h"

Asn1OutlineItem::Kind Asn1Outline::kindOfCode(int code) {
    switch (code) {
        case 13: return Asn1OutlineItem::Module;
        // Type assignments (classes among them), object sets, parameterized types, value sets
        // and macros: names that begin with an upper-case letter.
        case 1: case 6: case 8: case 10: case 11: return Asn1OutlineItem::Type;
        // Values, objects and parameterized values.
        case 4: case 5: case 9: return Asn1OutlineItem::Value;
        default: return Asn1OutlineItem::Other;
    }
}

bool Asn1Outline::makeItem(const Line& line, Asn1OutlineItem& out) const {
    if (!line.valid() || text_.at(line.start) == '|') return false;
    out.kind = kindOfCode(itemCode(line));
    out.name = QString::fromUtf8(lineText(line));
    out.line = subFieldBefore(field(line, 2)).toInt();
    out.moreLines = subFieldAfter(field(line, 2)).toInt();
    span(line, &out.start, &out.length);
    return true;
}

bool Asn1Outline::items(QVector<Asn1OutlineItem>& out) {
    out.clear();
    if (!ensureIndex()) return false;
    for (int m = 1; m < moduleTable_.size(); ++m) {
        for (int offset : moduleTable_[m]) {
            Asn1OutlineItem item;
            if (isLineOffset(offset) && makeItem(lineFrom(offset), item)) out.append(item);
        }
    }
    return true;
}

bool Asn1Outline::itemOfKey(const QByteArray& key, Asn1OutlineItem& out) {
    bool reached = false;
    return key.count('.') <= 2 && makeItem(definitionLine(key, &reached), out);
}

QVector<QByteArray> Asn1Outline::importedKeys() {
    QVector<QByteArray> keys;
    if (!ensureIndex()) return keys;
    QSet<QByteArray> seen;
    for (int m = 1; m < moduleTable_.size(); ++m) {
        if (moduleTable_[m].isEmpty() || !isLineOffset(moduleTable_[m][0])) continue;
        // The unnamed lines right after the module line: EXPORTS, IMPORTS and one line per
        // module imported from, whose references list names the symbols taken from it.
        for (Line line = nextLine(lineFrom(moduleTable_[m][0])); line.valid() && !line.emptyBefore;
             line = nextLine(line)) {
            if (text_.at(line.start) != '|') break;
            if (itemCode(line) != 16) continue;
            for (const QByteArray& entry : field(line, 4).split(',')) {
                const QByteArray key = subFieldBefore(entry);
                if (key.count('.') < 2 || seen.contains(key)) continue;
                seen.insert(key);
                keys.append(key);
            }
        }
    }
    return keys;
}
