#include "ide/project/scoped_environment.h"

#include <QDir>
#include <QProcess>

ScopedEnvironment::ScopedEnvironment(const QList<Variable>& variables, const QString& directory)
    : environment_(QProcessEnvironment::systemEnvironment()) {
    for (const Variable& variable : variables) {
        if (variable.second.isNull()) continue;
        const QString current = QString::fromLocal8Bit(qgetenv(variable.first.toLatin1().constData()));
        if (variable.second == current) continue;
        saved_.append(Variable(variable.first, current));
        environment_.insert(variable.first, variable.second);
    }
    if (!directory.isEmpty() && QDir(directory) != QDir(QDir::currentPath())) {
        savedDirectory_ = QDir::currentPath();
        directory_ = directory;
    }
}

QList<ScopedEnvironment::Variable> ScopedEnvironment::fromPairList(const QStringList& namesAndValues) {
    QList<Variable> variables;
    for (int i = 0; i + 1 < namesAndValues.size(); i += 2)
        variables.append(Variable(namesAndValues.at(i), namesAndValues.at(i + 1)));
    return variables;
}

void ScopedEnvironment::applyTo(QProcess& process) const {
    process.setProcessEnvironment(environment_);
    if (!directory_.isEmpty()) process.setWorkingDirectory(directory_);
}
