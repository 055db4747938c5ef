// The compiled project that a value-editor test opens its encodings in.
#pragma once

#include <memory>

#include <QDir>
#include <QFile>
#include <QString>

#include "ide/project/asn1_project.h"
#include "ide/settings/setting.h"

// Copies the files of the test-data folder `fixture` (under testdata/ide) into `folder`, each
// writable by its owner, reads the project file `projectFile` there and compiles it. With
// `definite`, BER is written with definite lengths (run-time flag 0x10), as a setting of the
// project's, so that every configuration of its session (the constraint switch of a save makes
// one) keeps it. Null, with `failure` saying what failed, when the project is not read or not
// compiled.
inline std::unique_ptr<Asn1Project> compiledFixtureProject(const QString& fixture, const QString& folder,
                                                          const QString& projectFile, bool definite,
                                                          QString* failure) {
    QDir().mkpath(folder);
    const QDir source(QStringLiteral(TESTDATA_DIR "/ide/") + fixture);
    for (const QString& name : source.entryList(QDir::Files)) {
        QFile::copy(source.filePath(name), folder + "/" + name);
        QFile::setPermissions(folder + "/" + name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    auto project = std::make_unique<Asn1Project>(nullptr, QString(), 0);
    const QString path = folder + "/" + projectFile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = QStringLiteral("cannot open ") + path;
        return nullptr;
    }
    QString message;
    bool needsSave = false;
    if (!project->readXml(file, path, message, needsSave)) {
        *failure = message;
        return nullptr;
    }
    if (definite)
        project->settings().append(new FlagSetting(QStringLiteral("DEFINITE"), 0x10, 10, true));
    if (!project->compile(false, false)) {
        *failure = QStringLiteral("the project did not compile");
        return nullptr;
    }
    return project;
}
