// The two shared tables the hex editor reads: the text of each byte in the character column
// and the note shown under a details text that had to be cut. Kept beside the editor until the
// environment's common tables take them over.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace hexEditorTables {

// The character cell of each byte value: the character itself for 32 to 126, else a full stop.
inline const QVector<QString>& characterCells() {
    static const QVector<QString> cells = [] {
        QVector<QString> all(256);
        for (int byte = 0; byte < 256; ++byte)
            all[byte] = byte >= 32 && byte <= 126 ? QString(QChar(byte)) : QStringLiteral(".");
        return all;
    }();
    return cells;
}

// The three HTML lines appended under a PER details text that was cut.
inline const QStringList& truncationNote() {
    static const QStringList note{
        QStringLiteral("<i>The encoding in the PER Details format is very large and has been truncated.</i>"),
        QStringLiteral("<i>To see the whole encoding in such format use Print to Trace operation in </i>"),
        QStringLiteral("<i>Projects Window for *.per/*.uper file.</i>"),
    };
    return note;
}

}  // namespace hexEditorTables
