// The path of a value-tree row that stands for an unknown extension or unknown alternative,
// with the value text taken out of the value, and the clipboard's list form of row paths.
#pragma once

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QString>

#include "ide/app/level_path.h"

class UnkExtLevelPath : public LevelPath {
public:
    UnkExtLevelPath() = default;
    UnkExtLevelPath(const LevelPath& path, const QString& text) : LevelPath(path), text_(text) {}
    const QString& text() const { return text_; }
    // Entries are told apart by their paths alone: a path stands for one row.
    bool operator==(const UnkExtLevelPath& other) const { return LevelPath::operator==(other); }

private:
    QString text_;
};

// Paths as hash keys: by their rows.
inline uint qHash(const LevelPath& path, uint seed = 0) { return qHash(path.rows(), seed); }

// Whether the path begins with the prefix (an equal path does).
bool pathStartsWith(const LevelPath& path, const LevelPath& prefix);

// The list form: a 32-bit count of paths, then per path a 32-bit element count and the
// elements as 32-bit signed integers (big-endian, as QDataStream writes by default).
QByteArray writePathList(const QList<LevelPath>& paths);
// Reads the list form; false (and `paths` empty) for a stream that breaks off, that holds more
// than `maxPaths` paths or a path of more than `maxDepth` elements, or that has bytes left over.
bool readPathList(const QByteArray& bytes, int maxPaths, int maxDepth, QList<LevelPath>& paths);

QDataStream& operator<<(QDataStream& stream, const UnkExtLevelPath& path);
QDataStream& operator>>(QDataStream& stream, UnkExtLevelPath& path);
