#include "ide/app/window/file_system_watcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {
QDateTime modificationTime(const QString& path) {
    const QFileInfo info(path);
    return info.exists() ? info.lastModified() : QDateTime();
}
}  // namespace

FileSystemWatcher::FileSystemWatcher(QObject* owner) : QObject(owner), watcher_(new QFileSystemWatcher(this)) {
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &FileSystemWatcher::on_watcher_fileChanged);
}

bool FileSystemWatcher::isWatched(const QString& path) const { return watcher_->files().contains(path); }

QStringList FileSystemWatcher::files() const { return watcher_->files(); }

void FileSystemWatcher::watch(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || isWatched(path))
        return;
    knownTimes_.insert(path, info.lastModified());
    watcher_->addPath(path);
}

void FileSystemWatcher::unwatch(const QString& path) {
    if (!isWatched(path))
        return;
    watcher_->removePath(path);
    knownTimes_.remove(path);
    suspended_.removeAll(path);
}

void FileSystemWatcher::setSuspended(const QString& path, bool suspended) {
    if (suspended) {
        if (!suspended_.contains(path) && isWatched(path))
            suspended_.append(path);
        return;
    }
    if (!suspended_.contains(path))
        return;
    knownTimes_.insert(path, modificationTime(path));
    // A file written through a temporary file renamed over it is a new file: watch it again.
    if (!isWatched(path) && QFileInfo(path).isFile())
        watcher_->addPath(path);
    suspended_.removeAll(path);
}

void FileSystemWatcher::on_watcher_fileChanged(const QString& path) {
    const bool suspended = suspended_.contains(path);
    if (!suspended && !isWatched(path)) {
        // Deleted or replaced: the watcher dropped the path. The report of a replacement that
        // the program made itself may arrive after the suspension ended; the file then still
        // has the time recorded when the suspension ended, and is only watched again.
        const QDateTime now = modificationTime(path);
        const bool exists = QFileInfo(path).isFile();
        if (exists)
            watcher_->addPath(path);
        if (exists && knownTimes_.contains(path) && knownTimes_.value(path) == now)
            return;
        knownTimes_.insert(path, now);
        Q_EMIT fileChanged(path);
        return;
    }
    if (suspended)
        return;
    const QDateTime now = modificationTime(path);
    if (knownTimes_.value(path) == now)
        return;
    knownTimes_.insert(path, now);
    Q_EMIT fileChanged(path);
}

WatchSuspension::WatchSuspension(FileSystemWatcher* watcher, const QString& path) : watcher_(watcher), path_(path) {
    if (watcher_ != nullptr && watcher_->isWatched(path_)) {
        watcher_->setSuspended(path_, true);
        suspended_ = true;
    }
}

WatchSuspension::~WatchSuspension() {
    if (suspended_ && watcher_ != nullptr)
        watcher_->setSuspended(path_, false);
}
