// The environment variables and the working folder an outside program starts with. The
// object composes them for the child process instead of changing the environment and the
// current folder of this process: the worker thread starts compilers while the GUI thread
// runs, and a process-wide change would be seen by both.
#pragma once

#include <QList>
#include <QPair>
#include <QProcessEnvironment>
#include <QString>

class QProcess;

class ScopedEnvironment {
public:
    using Variable = QPair<QString, QString>;

    // Variables with a null value are left alone, as are those that already hold the value;
    // an empty directory, or the current one, leaves the child in the current folder.
    ScopedEnvironment(const QList<Variable>& variables, const QString& directory);
    // The variables of a name/value list (names at even, values at odd positions).
    static QList<Variable> fromPairList(const QStringList& namesAndValues);

    // Gives the process the composed environment and, when one was chosen, its folder.
    void applyTo(QProcess& process) const;

    // Every variable that differs from this process's environment, with the value it had here
    // (empty when it was not set).
    const QList<Variable>& saved() const { return saved_; }
    // The current folder when the child gets another one; null otherwise.
    const QString& savedDirectory() const { return savedDirectory_; }
    const QProcessEnvironment& environment() const { return environment_; }
    const QString& directory() const { return directory_; }

private:
    QList<Variable> saved_;
    QString savedDirectory_;
    QString directory_;
    QProcessEnvironment environment_;
};
