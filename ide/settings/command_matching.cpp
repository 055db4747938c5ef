#include "ide/settings/command_matching.h"

bool isAbbreviationOf(const QString& word, const QString& abbreviation, const QString& command) {
    return word.startsWith(abbreviation, Qt::CaseInsensitive) && command.startsWith(word, Qt::CaseInsensitive);
}

QString findCommandArgument(const QStringList& words, const CommandInfo& info) {
    for (const QString& word : words) {
        if (word.startsWith(QLatin1Char('-')) && info.matches(word)) {
            return word;
        }
    }
    return QString();
}

CommandInfo findCommandInfo(const QString& command, const QList<CommandInfo>& table) {
    for (const CommandInfo& info : table) {
        if (info.command.compare(command, Qt::CaseInsensitive) == 0) {
            return info;
        }
    }
    return CommandInfo();
}

const SampleCodeOption sampleCodeOptionTable[6] = {
    {"sampleDefaultRadioButton", "", "", 8},
    {"samplePdusRadioButton", "-sa", "-samplecode pdus", 1},
    {"sampleValuesRadioButton", "-sa", "-samplecode values", 2},
    {"sampleBothRadioButton", "-sa", "-samplecode", 3},
    {"jSplitSampleCodeCheckBox", "-splitsa", "-splitsamplecode", 32},
    {"", "-nos", "-nosamplecode", 0},
};

bool sampleCodeOptionMatch(const QString& option, const QString& argument, bool* argumentTaken) {
    for (int row = 1; row < 6; ++row) {
        const SampleCodeOption& entry = sampleCodeOptionTable[row];
        if (!isAbbreviationOf(option, QLatin1String(entry.abbreviation), QLatin1String(entry.option))) {
            continue;
        }
        switch (entry.valueCode) {
        case 1:
        case 2:
            if (argument == QLatin1String(entry.valueCode == 1 ? "pdus" : "values")) {
                *argumentTaken = true;
                return true;
            }
            break;
        case 32: {
            bool number = false;
            argument.toInt(&number, 10);
            if (!argument.isEmpty() && number) {
                *argumentTaken = true;
                return true;
            }
            break;
        }
        default:
            *argumentTaken = false;
            return true;
        }
    }
    return false;
}

QDomElement ExportToSetting::toXml(QDomDocument& document) const {
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}
