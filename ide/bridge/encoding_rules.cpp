#include "ide/bridge/encoding_rules.h"

#include <QFileInfo>

namespace {

struct RuleRow {
    int runtimeId;
    int maskBit;
    QString name;
    QString alternativeName;
    QString extension;
    QString longName;
};

// Row order is the environment's: it follows neither the run-time ids nor the mask bits. Mask
// bit 0x1 belongs to no row; CSV and value notation have ids the run-time does not know.
const RuleRow rows[EncodingRuleCount] = {
    /*  0 */ {0, 0x2, "BER", "", "ber", "Basic Encoding Rules (BER)"},
    /*  1 */ {3, 0x8, "DER", "", "der", "Distinguished Encoding Rules (DER)"},
    /*  2 */ {1, 0x4, "Aligned PER", "", "per", "Aligned Packed Encoding Rules (PER)"},
    /*  3 */ {2, 0x10, "Unaligned PER", "UPER", "uper", "Unaligned Packed Encoding Rules (UPER)"},
    /*  4 */ {7, 0x20, "CER", "", "cer", "Canonical Encoding Rules (CER)"},
    /*  5 */ {9, 0x40, "OER", "", "oer", "Octet Encoding Rules (OER)"},
    /*  6 */ {10, 0x80, "C-OER", "COER", "coer", "Caninical Octet Encoding Rules (C-OER)"},
    /*  7 */ {5, 0x100, "XER", "", "xer", "Basic XML Encoding Rules (XER)"},
    /*  8 */ {6, 0x200, "CXER", "", "cxer", "Canonical XML Encoding Rules (CXER)"},
    /*  9 */ {8, 0x400, "E-XER", "EXER", "exer", "Extended XML Encoding Rules (E-XER)"},
    /* 10 */ {13, 0, "CSV", "", "csv", "Comma-Separated Value (CSV)"},
    /* 11 */ {12, 0, "ASN.1 Value Notation", "", "txt", "ASN.1 Value Notation"},
};

const QString& emptyText() {
    static const QString empty;
    return empty;
}

bool inTable(int index) { return index >= 0 && index < EncodingRuleCount; }

}  // namespace

namespace EncodingRules {

const QString& name(int index) { return inTable(index) ? rows[index].name : emptyText(); }
const QString& longName(int index) { return inTable(index) ? rows[index].longName : emptyText(); }
const QString& fileExtension(int index) { return rows[index].extension; }
int compilerMask(int index) { return rows[index].maskBit; }
int runtimeId(int index) { return rows[index].runtimeId; }

int indexFromRuntimeId(int id) {
    for (int i = 0; i < EncodingRuleCount; ++i)
        if (rows[i].runtimeId == id)
            return i;
    return -1;
}

int indexFromName(const QString& text) {
    for (int i = 0; i < EncodingRuleCount; ++i)
        if (rows[i].name == text || (!rows[i].alternativeName.isEmpty() && rows[i].alternativeName == text))
            return i;
    return RuleBer;
}

int indexFromPrefix(const QString& text) {
    for (int i = 0; i < EncodingRuleCount; ++i)
        if (text.startsWith(rows[i].name) ||
            (!rows[i].alternativeName.isEmpty() && text.startsWith(rows[i].alternativeName)))
            return i;
    return -1;
}

int indexFromFileName(const QString& text, int defaultIndex) {
    const QString key = text.contains('.') ? QFileInfo(text).suffix().toLower() : text.toLower();
    for (int i = 0; i < EncodingRuleCount; ++i)
        if (rows[i].extension == key)
            return i;
    return defaultIndex;
}

}  // namespace EncodingRules
