// Recognition of compiler options given as words: the abbreviation rule of imports, lookups in
// the settings dialog's command table, the sample-code options of command files, and one entry
// of the project's export settings.
#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

class Setting;

// The word starts with the abbreviation and the command starts with the word (ignoring case):
// anything from the shortest abbreviation up to the full command is accepted.
bool isAbbreviationOf(const QString& word, const QString& abbreviation, const QString& command);

// One record of the settings dialog's command table.
struct CommandInfo {
    Setting* setting = nullptr;
    int count = 0;
    QString abbreviation;
    QString command;  // lower case
    bool compilerSetting = false;
    int productType = 5;  // 5: no product

    bool matches(const QString& word) const { return isAbbreviationOf(word, abbreviation, command); }
};

// The first word that starts with '-' and that the record matches, as written; null when none.
QString findCommandArgument(const QStringList& words, const CommandInfo& info);

// A copy of the first record whose command equals the text (ignoring case), or the empty record.
CommandInfo findCommandInfo(const QString& command, const QList<CommandInfo>& table);

// One row of the sample-code options: the widget that stands for it, its abbreviation, the
// option (with its argument where it has one) and the sample-code choice it means.
struct SampleCodeOption {
    const char* objectName;
    const char* abbreviation;
    const char* option;
    int valueCode;
};
extern const SampleCodeOption sampleCodeOptionTable[6];

// Whether the option word with its argument word is one of the sample-code options; when it is,
// `argumentTaken` tells whether the argument belongs to it.
bool sampleCodeOptionMatch(const QString& option, const QString& argument, bool* argumentTaken);

// One entry of the project's export settings.
struct ExportToSetting {
    QString name;
    QString text;

    // An element named after the entry whose only child is a text node with the entry's text.
    QDomElement toXml(QDomDocument& document) const;
};
typedef QList<ExportToSetting> ExportToSettingsList;
Q_DECLARE_METATYPE(ExportToSettingsList*)
