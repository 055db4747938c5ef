// Settings made from text: from a prototype of the settings dialog and a value text, from an
// option line of an older encoder/decoder project, and from a `Setting` element of the project
// file, with the conversions of elements that older versions wrote.
#pragma once

#include <QDomElement>
#include <QString>

class Setting;
class SettingProject;

// A new setting of the prototype's class and name carrying the value read from `text` (the
// prototype's kind decides how); null for no prototype or a text the kind does not accept.
// `secondText` is the prefix of a path-and-prefix setting; `on` whether the option switches the
// setting on; `takesArgument`, when given, whether the text was used as the option's argument.
Setting* settingFromText(const SettingProject* project, Setting* prototype, const QString& text,
                         const QString& secondText, bool on, bool* takesArgument = nullptr);

// One option line of an older encoder/decoder project as a setting, or null when the line is
// one the environment manages itself. `id` 25 means no id.
Setting* settingFromOldProjectOption(const SettingProject* project, const QString& line, int id);

// Whether the element name is one of the older language-option elements of that project.
bool isLanguageOptionsElement(const SettingProject& project, const QString& name);

// Folds an older language-option element into the additional-options setting; a new setting
// when the project holds none yet, else null (the project's setting is changed).
Setting* mergeIntoLanguageOptions(const SettingProject& project, const QDomElement& element);

// Collects an older sample-code option element into the two words; true when the element is one
// (and so is used up).
bool readSampleCodeOptionElement(const QDomElement& element, int* flags, int* splitLevel);

// A new setting from a `Setting` element of the project file, or null when it gives none.
// `projectModified`, when given, is set to true when the element was renamed on the way in.
Setting* settingFromXml(const SettingProject& project, const QDomElement& element, bool* projectModified);
