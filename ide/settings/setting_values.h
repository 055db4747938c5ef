// The value shapes in which project settings hold and pass their state through QVariant and
// queued signals, registered with the Qt meta-type system under their own names.
#pragma once

#include <QMetaType>
#include <QPair>
#include <QString>

typedef QPair<bool, bool> BoolBool;        // checked, enabled
typedef QPair<bool, int> BoolInt;          // checked, number
typedef QPair<bool, QString> BoolString;   // checked, content (or selection)
typedef QPair<QString, QString> StrStrPair; // path, prefix

struct RadioOptionalText {
    bool checked = false;
    bool enabled = false;
    QString content;
};

struct ComboOptionalText {
    int index = 0;
    bool checked = false;
    QString content;
};

// Names a combo item by the start of its option word instead of its position; only the clone
// of a combo setting accepts it.
struct ComboOptionalTextCmd {
    QString command;
    bool checked = false;
    QString content;
};

Q_DECLARE_METATYPE(BoolBool)
Q_DECLARE_METATYPE(BoolInt)
Q_DECLARE_METATYPE(BoolString)
Q_DECLARE_METATYPE(StrStrPair)
Q_DECLARE_METATYPE(RadioOptionalText)
Q_DECLARE_METATYPE(ComboOptionalText)
Q_DECLARE_METATYPE(ComboOptionalTextCmd)

// Registers the seven shapes (once; later calls do nothing).
void registerSettingValueTypes();
