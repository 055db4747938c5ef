#include "ide/valueeditor/unk_ext_level_path.h"

#include <QIODevice>

bool pathStartsWith(const LevelPath& path, const LevelPath& prefix) {
    if (prefix.size() > path.size())
        return false;
    for (int i = 0; i < prefix.size(); ++i)
        if (path.at(i) != prefix.at(i))
            return false;
    return true;
}

QByteArray writePathList(const QList<LevelPath>& paths) {
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(paths.size());
    for (const LevelPath& path : paths) {
        stream << qint32(path.size());
        for (int element : path.rows())
            stream << qint32(element);
    }
    return bytes;
}

bool readPathList(const QByteArray& bytes, int maxPaths, int maxDepth, QList<LevelPath>& paths) {
    paths.clear();
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    if (stream.status() != QDataStream::Ok || count < 0 || count > maxPaths)
        return false;
    QList<LevelPath> read;
    for (qint32 i = 0; i < count; ++i) {
        qint32 size = 0;
        stream >> size;
        if (stream.status() != QDataStream::Ok || size < 0 || size > maxDepth)
            return false;
        QVector<int> rows;
        rows.reserve(size);
        for (qint32 j = 0; j < size; ++j) {
            qint32 element = 0;
            stream >> element;
            if (stream.status() != QDataStream::Ok)
                return false;
            rows.append(element);
        }
        read.append(LevelPath(rows));
    }
    if (!stream.atEnd())
        return false;
    paths = read;
    return true;
}

QDataStream& operator<<(QDataStream& stream, const UnkExtLevelPath& path) {
    stream << qint32(path.size());
    for (int element : path.rows())
        stream << qint32(element);
    return stream << path.text();
}

QDataStream& operator>>(QDataStream& stream, UnkExtLevelPath& path) {
    qint32 size = 0;
    stream >> size;
    if (stream.status() != QDataStream::Ok || size < 0 || size > 4096) {
        stream.setStatus(QDataStream::ReadCorruptData);
        return stream;
    }
    QVector<int> rows;
    for (qint32 i = 0; i < size && stream.status() == QDataStream::Ok; ++i) {
        qint32 element = 0;
        stream >> element;
        rows.append(element);
    }
    QString text;
    stream >> text;
    if (stream.status() == QDataStream::Ok)
        path = UnkExtLevelPath(LevelPath(rows), text);
    return stream;
}
