// The lines a window test reads off a diagnostic view (none without a view), without the time
// stamps of its warnings and errors.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "ide/editors/diagnostic_view.h"

inline QStringList messageLines(const DiagnosticView* view) {
    QStringList lines = view != nullptr ? view->lines() : QStringList();
    static const QRegularExpression stamp(QStringLiteral("^[0-9]{2}:[0-9]{2}:[0-9]{2}: "));
    for (QString& line : lines)
        line.remove(stamp);
    return lines;
}

// The last of them, or an empty text for a view without lines (so that a missing message is a
// failed comparison, not a read past an empty list).
inline QString lastMessageLine(const DiagnosticView* view) {
    const QStringList lines = messageLines(view);
    return lines.isEmpty() ? QString() : lines.last();
}
