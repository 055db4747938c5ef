// Stand-in tool-chain compilers for window tests: a shell script, installed as the default
// version of a tool chain in the application's settings store, that records how it was started
// (its words in words.txt, one line per run in runs.txt) and then runs the test's script body
// with $list holding the name given after "-zFileList".
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "ide/app/quillet_application.h"
#include "ide/toolchains/product_table.h"

namespace toolChainStandIn {

inline QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

inline void writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

// Registers the folder as the tool chain's default installation with that detected version.
inline void install(ProductType type, const QString& version, const QString& home) {
    QSettings* store = QuilletApplication::settings();
    ASSERT_NE(store, nullptr);
    store->beginWriteArray(productSettingsArray(type));
    store->setArrayIndex(0);
    store->setValue("Path", home);
    store->setValue("DetectedVersion", version);
    store->setValue("IsDefault", true);
    store->endArray();
    store->sync();
}

// Writes the script as "<home>/bin/<compiler>" (the platform's name without ".exe"), installs
// home for the type and returns home.
inline QString standIn(const QString& home, ProductType type, const QString& version, const QByteArray& body) {
    QString name = QString::fromLatin1(productCompilerExecutable(type));
    if (name.endsWith(QLatin1String(".exe")))
        name.chop(4);
    const QString program = home + "/bin/" + name;
    const QByteArray encoded = QFile::encodeName(home);
    writeFile(program, "#!/bin/sh\n"
                       "printf '%s\\n' \"$@\" > \"" + encoded + "/words.txt\"\n"
                       "echo run >> \"" + encoded + "/runs.txt\"\n"
                       "list=\"\"\n"
                       "prev=\"\"\n"
                       "for w in \"$@\"; do [ \"$prev\" = \"-zFileList\" ] && list=\"$w\"; prev=\"$w\"; done\n" +
                       body);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    install(type, version, home);
    return home;
}

inline QStringList wordsOf(const QString& home) { return readAll(home + "/words.txt").split('\n', Qt::SkipEmptyParts); }
inline int runsOf(const QString& home) { return readAll(home + "/runs.txt").count(QLatin1String("run\n")); }

}  // namespace toolChainStandIn
