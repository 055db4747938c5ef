// The main window's watch over the files of open documents: it reports a file that another
// program changed, replaced or deleted, and stays quiet while the program writes a file itself
// (the path is suspended for that time) and for change reports that leave the modification time
// as it was. Paths are compared exactly.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;

class FileSystemWatcher : public QObject {
    Q_OBJECT
public:
    // A child of owner (it goes with the window).
    explicit FileSystemWatcher(QObject* owner);

    // Starts watching an existing regular file that is not watched yet and records its time.
    void watch(const QString& path);
    // Stops watching a watched path and forgets its time and its suspension.
    void unwatch(const QString& path);
    // Suspends (true) or resumes change reports for a watched path; resuming records the time
    // the file has now and watches it again, since a save may have replaced the file.
    void setSuspended(const QString& path, bool suspended);

    bool isWatched(const QString& path) const;
    bool isSuspended(const QString& path) const { return suspended_.contains(path); }
    QStringList files() const;

Q_SIGNALS:
    // A watched file really changed or disappeared.
    void fileChanged(const QString& path);

private Q_SLOTS:
    void on_watcher_fileChanged(const QString& path);

private:
    QFileSystemWatcher* watcher_;  // child
    QMap<QString, QDateTime> knownTimes_;
    QStringList suspended_;
};

// Suspends the watch of one path for the life of the scope (the program's own write).
class WatchSuspension {
public:
    WatchSuspension(FileSystemWatcher* watcher, const QString& path);
    ~WatchSuspension();
    WatchSuspension(const WatchSuspension&) = delete;
    WatchSuspension& operator=(const WatchSuspension&) = delete;

private:
    FileSystemWatcher* watcher_;
    QString path_;
    bool suspended_ = false;
};
