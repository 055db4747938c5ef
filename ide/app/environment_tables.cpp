#include "ide/app/environment_tables.h"

#include <QObject>

namespace environmentTables {

const QStringList& inputFileSuffixes() {
    static const QStringList table{QStringLiteral("asn"), QStringLiteral("bin"), QStringLiteral("dat"),
                                   QStringLiteral("hex")};
    return table;
}

const QVector<QString>& partKindLabels() {
    static const QVector<QString> table{
        QString(),
        QStringLiteral("Extension bit"),
        QStringLiteral("Extension size bit"),
        QStringLiteral("Extension preamble length"),
        QStringLiteral("Extension preamble :"),
        QStringLiteral("Extension addition group (beginning with '%1') preamble :"),
        QStringLiteral("Extension length"),
        QStringLiteral("Choice index size bit"),
        QStringLiteral("Extension content"),
        QStringLiteral("Padding bits"),
        QStringLiteral("Length"),
        QStringLiteral("Content"),
        QStringLiteral("Choice index"),
        QStringLiteral("Preamble :"),
        QStringLiteral("Trailing bits"),
        QStringLiteral("Extra bits"),
        QStringLiteral("Skipped bits"),
        QStringLiteral("Tag"),
        QStringLiteral("Length"),
        QStringLiteral("Value"),
        QStringLiteral("END-OF-CONTENTS"),
        QStringLiteral("Unused bits length"),
        QStringLiteral("Unused bits"),
        QStringLiteral("White spaces"),
        QStringLiteral("XML preamble"),
        QStringLiteral("Start tag"),
        QStringLiteral("Empty tag"),
        QStringLiteral("Content"),
        QStringLiteral("End tag"),
        QStringLiteral("Attribute start"),
        QStringLiteral("Attribute end"),
        QStringLiteral("Attribute value"),
        QStringLiteral("Embedded value"),
        QStringLiteral("Root octets"),
        QStringLiteral("Extension octets"),
        QStringLiteral("Quantity field octets"),
    };
    return table;
}

const QString& documentTabMimeType() {
    static const QString text = QStringLiteral("Quillet document tab");
    return text;
}

const QVector<QString>& hexCharacterCells() {
    static const QVector<QString> table = [] {
        QVector<QString> cells(256);
        for (int byte = 0; byte < 256; ++byte)
            cells[byte] = byte >= 32 && byte <= 126 ? QString(QChar(byte)) : QStringLiteral(".");
        return cells;
    }();
    return table;
}

const QStringList& perDetailsTruncationNote() {
    static const QStringList table{
        QStringLiteral("<i>The encoding in the PER Details format is very large and has been truncated.</i>"),
        QStringLiteral("<i>To see the whole encoding in such format use Print to Trace operation in </i>"),
        QStringLiteral("<i>Projects Window for *.per/*.uper file.</i>"),
    };
    return table;
}

QVector<QHash<QString, int>>& settingRolesByProduct() {
    static QVector<QHash<QString, int>> table(5);
    return table;
}
QVector<QStringList>& defaultOptionsByProduct() {
    static QVector<QStringList> table(5);
    return table;
}
QVector<QStringList>& compatVersionsByProduct() {
    static QVector<QStringList> table(5);
    return table;
}
QVector<QHash<QString, int>>& optionAdaptationsByProduct() {
    static QVector<QHash<QString, int>> table(5);
    return table;
}
QVector<QMap<QString, QString>>& optionMinVersionsByProduct() {
    static QVector<QMap<QString, QString>> table(5);
    return table;
}

const QString& csConsoleApplicationKind() {
    static const QString text = QStringLiteral("ConsoleApplication");
    return text;
}
const QString& csClassLibraryKind() {
    static const QString text = QStringLiteral("ClassLibrary");
    return text;
}

const QVector<FileFilterCategory>& fileFilterCategories() {
    static const QVector<FileFilterCategory> table{
        {0, QStringList{QStringLiteral("asn")}, QObject::tr("ASN.1 Files")},
        {1, QStringList(), QObject::tr("ASN.1 Encodings")},
        {2, QStringList(), QObject::tr("Generated Files")},
        {3, QStringList(), QObject::tr("User Files")},
        {4, QStringList(), QObject::tr("All Files")},
    };
    return table;
}

namespace {
const char* const kDigits = "0123456789ABCDEF";
QString bitsOf(int value) {
    QString bits;
    for (int bit = 3; bit >= 0; --bit)
        bits += (value >> bit) & 1 ? QLatin1Char('1') : QLatin1Char('0');
    return bits;
}
}  // namespace

const QHash<QChar, QString>& hexDigitBits() {
    static const QHash<QChar, QString> table = [] {
        QHash<QChar, QString> map;
        for (int value = 0; value < 16; ++value)
            map.insert(QChar(QLatin1Char(kDigits[value])), bitsOf(value));
        return map;
    }();
    return table;
}

const QHash<QString, QChar>& bitsHexDigit() {
    static const QHash<QString, QChar> table = [] {
        QHash<QString, QChar> map;
        for (int value = 0; value < 16; ++value)
            map.insert(bitsOf(value), QChar(QLatin1Char(kDigits[value])));
        return map;
    }();
    return table;
}

const QString& wordEndCharacters() {
    static const QString text = QStringLiteral(" ~!@#$%=^&*()_+{}|:<>?,./;'[]\"\\\r\n");
    return text;
}

const QString& viewLinkPrefix() {
    static const QString text = QStringLiteral("view: ");
    return text;
}
const QString& launchSysPrefix() {
    static const QString text = QStringLiteral("launchsys: ");
    return text;
}
const QString& launchAsn1Prefix() {
    static const QString text = QStringLiteral("launchasn1: ");
    return text;
}
const QString& launchScriptPrefix() {
    static const QString text = QStringLiteral("launchscript: ");
    return text;
}
const QString& launchMakePrefix() {
    static const QString text = QStringLiteral("launchmake: ");
    return text;
}
const QStringList& linkPrefixes() {
    static const QStringList table{viewLinkPrefix(), launchSysPrefix(), launchAsn1Prefix(), launchScriptPrefix(),
                                   launchMakePrefix()};
    return table;
}

const QVector<QStringList>& valueInitRows() {
    static const QVector<QStringList> table = [] {
        const char* const texts[] = {
            "BOOLEAN",
            "Boolean value",
            "BIT STRING",
            "Single bit value",
            "Length in bits for unconstrained types",
            "Generate a random number of bits, less than 'length'",
            "Do not include all named bits, if present",
            "CHOICE",
            "Index of the selected non-recursive component",
            "ENUMERATED",
            "Use the enumerator with the index, if present",
            "INTEGER",
            "Integer value or upper bound, if lower bound is checked",
            "Lower bound for random value generator",
            "Use the named number with the index, if present",
            "OBJECT IDENTIFIER",
            "Root arcs of the OID tree",
            "Generate a random number of additional arcs with random values",
            "Maximum arc value",
            "Maximum number of arcs",
            "OID-IRI",
            "Root arcs of the OID tree",
            "OCTET STRING",
            "Single octet value",
            "Length in octets for unconstrained types",
            "Generate a random number of octets, less than 'length'",
            "REAL",
            "Mantissa",
            "Decimal exponent",
            "Use components as upper bounds in random value generator",
            "Recursive types",
            "Maximum nesting level",
            "SET and SEQUENCE",
            "Include values of OPTIONAL fields",
            "Do not include values from DEFAULT",
            "Do not include values for extension additions",
            "SET OF and SEQUENCE OF",
            "Number of components for unconstrained types",
            "Time types",
            "Calendar date value",
            "Time of day value",
            "Unrestricted character strings",
            "Single character value",
            "NumericString types",
            "Other character strings",
            "Length in characters for unconstrained types",
            "Generate a random number of characters, less than 'length'",
        };
        QVector<QStringList> rows;
        for (const char* text : texts)
            rows << QStringList{QObject::tr(text)};
        return rows;
    }();
    return table;
}

const QVector<int32_t>& valueInitExpandedRows() {
    static const QVector<int32_t> table{0, 2, 11, 22, 32, 36, 38, 41};
    return table;
}

const QVector<ListButton>& listButtons() {
    static const QVector<ListButton> table{
        {1, QStringLiteral("Add...")},       {2, QStringLiteral("Import...")}, {4, QStringLiteral("Remove All")},
        {8, QStringLiteral("Remove")},       {16, QStringLiteral("Move Up")},  {32, QStringLiteral("Move Down")},
    };
    return table;
}

}  // namespace environmentTables
