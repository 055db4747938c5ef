// The process-wide tables that several classes of the environment share: file suffixes, the
// categories of the file dialogs, the hex editor's character cells, the link prefixes of the
// output panes, the rows of the value-initialisation dialog, the list-editing buttons, the
// hex-digit and bit conversions and the five per-product caches. Each table is built on first
// use, complete before its first reader, and never changes afterwards (except the slots of the
// per-product caches, which only their owners fill).
#pragma once

#include <QChar>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>

namespace environmentTables {

// "asn", "bin", "dat", "hex".
const QStringList& inputFileSuffixes();
// The labels of the 36 encoding-part kinds; entry 0 is empty.
const QVector<QString>& partKindLabels();
// The drag format of an editor tab.
const QString& documentTabMimeType();
// The character cell of each byte value: the character itself for 32 to 126, else a full stop.
const QVector<QString>& hexCharacterCells();
// The three HTML lines shown under a PER details text that had to be cut.
const QStringList& perDetailsTruncationNote();

// The per-product caches: five slots indexed by ProductType, each empty until its owner fills it.
QVector<QHash<QString, int>>& settingRolesByProduct();
QVector<QStringList>& defaultOptionsByProduct();
QVector<QStringList>& compatVersionsByProduct();
QVector<QHash<QString, int>>& optionAdaptationsByProduct();
QVector<QMap<QString, QString>>& optionMinVersionsByProduct();

// The two output kinds of an exported C# project.
const QString& csConsoleApplicationKind();
const QString& csClassLibraryKind();

// One category of the project tree's file dialogs.
struct FileFilterCategory {
    int32_t category = 0;
    QStringList suffixes;  // without dots; empty where the dialog builds the list itself
    QString label;         // translated
};
// Five rows indexed by category: ASN.1 files, encodings, generated files, user files, all files.
const QVector<FileFilterCategory>& fileFilterCategories();

// Upper-case hex digit to its four bits ("0000" to "1111") and back.
const QHash<QChar, QString>& hexDigitBits();
const QHash<QString, QChar>& bitsHexDigit();

// The 33 characters that end a word for completion in the ASN.1 editor.
const QString& wordEndCharacters();

// The prefixes of the action links of the output panes, tested in this order, case counting.
const QString& viewLinkPrefix();      // "view: "
const QString& launchSysPrefix();     // "launchsys: "
const QString& launchAsn1Prefix();    // "launchasn1: "
const QString& launchScriptPrefix();  // "launchscript: "
const QString& launchMakePrefix();    // "launchmake: "
// The five prefixes in the order the link handler tests them.
const QStringList& linkPrefixes();

// The 47 rows of the value-initialisation dialog's option tree (translated), one-entry lists.
const QVector<QStringList>& valueInitRows();
// The group rows shown expanded when the settings hold no list of expanded rows.
const QVector<int32_t>& valueInitExpandedRows();

// One button of the list editors of the wizards.
struct ListButton {
    int32_t flag = 0;
    QString caption;
};
const QVector<ListButton>& listButtons();

}  // namespace environmentTables
