// The environment's one table of the twelve encoding forms a message can have: the ten
// encoding rules of the run-time, CSV and ASN.1 value notation. Everything that names, selects,
// stores or offers an encoding rule uses the row index of this table (`EncodingRule`).
#pragma once

#include <QString>

// Row indexes of the table.
enum EncodingRule {
    RuleBer = 0,
    RuleDer = 1,
    RulePer = 2,
    RuleUper = 3,
    RuleCer = 4,
    RuleOer = 5,
    RuleCoer = 6,
    RuleXer = 7,
    RuleCxer = 8,
    RuleExer = 9,
    RuleCsv = 10,
    RuleValueNotation = 11,
    EncodingRuleCount = 12,
};

namespace EncodingRules {

// The row's display name and long name; one shared empty string for an index outside 0-11.
const QString& name(int index);
const QString& longName(int index);
// The row's file-name extension (lower case, no dot), compiler mask bit and run-time id. The
// index must be 0-11.
const QString& fileExtension(int index);
int compilerMask(int index);
int runtimeId(int index);

// The first row with that run-time id; -1 when none.
int indexFromRuntimeId(int runtimeId);
// The first row whose name, or non-empty alternative name, equals the text exactly
// (case-sensitive); BER when none does.
int indexFromName(const QString& text);
// The first row whose name, or non-empty alternative name, begins the text (case-sensitive);
// -1 when none does.
int indexFromPrefix(const QString& text);
// The row whose extension is the file's suffix (text with a dot) or the text itself (a bare
// extension), compared in lower case; `defaultIndex` when no row has it.
int indexFromFileName(const QString& text, int defaultIndex);

}  // namespace EncodingRules
