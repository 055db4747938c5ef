// One search request of the Find and Replace dialog, handed to the view that has the focus.
// The searching view reads the text and the options and writes back the screen rectangle of
// what it found, so that the dialog can move out of the way.
#pragma once

#include <QMetaType>
#include <QRect>
#include <QString>

struct FindRequestData {
    enum Kind { Find, Replace, ReplaceAll };

    Kind kind = Find;
    QString findText;
    QString replacementText;
    bool caseSensitive = false;
    bool wholeWords = false;
    bool searchUp = false;
    // Written by the view: the found text's rectangle in global screen coordinates.
    QRect foundRect;
};

Q_DECLARE_METATYPE(FindRequestData*)
