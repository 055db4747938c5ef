// The columns of a tree model: what each header shows, and what the model answers about
// dragging. A model is built with one layout and keeps its own copy.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <Qt>

struct ColumnInfo {
    ColumnInfo() = default;
    ColumnInfo(const QString& title_, const QString& toolTip_, bool hideable_ = true, bool hidden_ = false)
        : title(title_), toolTip(toolTip_), hideable(hideable_), hidden(hidden_) {}

    QString title;    // the header text
    QString toolTip;  // the header's tool tip
    bool hideable = true;  // the user may hide and show the column
    bool hidden = false;   // a column the user may not toggle stays hidden
};

struct ColumnLayout {
    // Column number to its description; the model has as many columns as entries.
    QMap<int, ColumnInfo> columns;
    // What the model answers as its supported drop actions.
    Qt::DropActions dropActions = Qt::IgnoreAction;
    // Kept for the derived models (the model's own MIME types do not read it).
    QStringList mimeTypes;
};
