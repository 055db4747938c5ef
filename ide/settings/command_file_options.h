// One option of a compiler command file (or of the command line of an older project file) as a
// project setting: looked up in the command table of the project's product first, told apart
// from the options of other products, rewritten where older spellings stand for today's
// settings, and, when nothing else takes it, put into the free-text options with a warning.
#pragma once

#include <QList>
#include <QString>

#include "ide/settings/command_matching.h"

class Setting;
class SettingProject;

// The new setting for `optionText` (an option word, optionally followed by its argument words)
// in a project of the project's product, or null when the option is dropped. `settingId` 25
// takes the text as an option; another id makes the text the value of that setting directly
// (16 the error file, 17 the trace file).
// Out: `record` the command record that decided (its `compilerSetting` tells which of the
// project's lists the setting goes to); `ignored` whether the option is recognised and must have
// no effect; `takesArgument` (the caller passes false) whether the option used the next word;
// `productMask` (the caller starts with every product) narrowed to the products that know it.
// `filePath` and `fileKind` ("command" or "project") name the file in the messages.
Setting* settingFromCommandFileOption(SettingProject* project, const QString& optionText,
                                      const QList<CommandInfo>& productTable, const QList<CommandInfo>& allTable,
                                      CommandInfo& record, bool& ignored, int settingId, bool* takesArgument,
                                      int* productMask, const QString& filePath, const QString& fileKind);
