// How the row paths of a list follow a row that went away or was inserted among its siblings;
// `remake` builds an entry of the list's kind with new rows (it keeps what the entry carries
// beside its path).
#pragma once

#include <QList>
#include <QVector>

#include "ide/app/level_path.h"

// A row at `at` went away: the entries at or below it go, those of its later siblings move up.
template <class Path, class Remake>
void shiftPathsAfterDelete(QList<Path>& paths, const LevelPath& at, Remake remake) {
    const int k = at.size();
    if (k < 2)
        return;
    QList<Path> out;
    for (const Path& entry : paths) {
        bool same = entry.size() >= k;
        for (int i = 1; same && i <= k - 2; ++i)
            same = entry.at(i) == at.at(i);
        if (!same) {
            out.append(entry);
            continue;
        }
        if (entry.at(k - 1) == at.at(k - 1))
            continue;
        QVector<int> rows = entry.rows();
        if (rows[k - 1] > at.at(k - 1))
            --rows[k - 1];
        out.append(remake(entry, rows));
    }
    paths = out;
}

// A row was inserted at `at`: the entries of it and of its later siblings move down by one.
template <class Path, class Remake>
void shiftPathsAfterInsert(QList<Path>& paths, const LevelPath& at, Remake remake) {
    const int k = at.size();
    if (k < 2)
        return;
    for (Path& entry : paths) {
        if (entry.size() <= k - 1)
            continue;
        bool same = true;
        for (int i = 1; same && i < k - 1; ++i)
            same = entry.at(i) == at.at(i);
        if (same && entry.at(k - 1) >= at.at(k - 1)) {
            QVector<int> rows = entry.rows();
            ++rows[k - 1];
            entry = remake(entry, rows);
        }
    }
}
