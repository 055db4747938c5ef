// The start of a window test over a fixture folder: the files of testdata/<fixture> copied,
// writable, into <test folder>/<sub>, the temporary folder inside the test folder, message boxes
// answered by script and the application made over a fresh settings file.
#pragma once

#include <memory>
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"

namespace windowTest {

class TestApplication {
public:
    TestApplication(const QString& fixture, const QString& sub) {
        const QString root = quilletTest::testFolder();
        QDir(root).mkpath(QStringLiteral("tmp"));
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        folder = root + "/" + sub;
        QDir().mkpath(folder);
        const QDir source(QStringLiteral(TESTDATA_DIR "/ide/") + fixture);
        for (const QString& name : source.entryList(QDir::Files)) {
            QFile::copy(source.filePath(name), folder + "/" + name);
            QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        words_ = {"quillet", "--init-file", QString(root + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
        argc_ = int(words_.size());
        application = std::make_unique<QuilletApplication>(argc_, argv_.data());
    }
    TestApplication(const TestApplication&) = delete;
    TestApplication& operator=(const TestApplication&) = delete;

    // The copy of the fixture.
    QString folder;

private:
    // Declared before the application, which keeps references to them.
    std::vector<QByteArray> words_;
    std::vector<char*> argv_;
    int argc_ = 0;

public:
    std::unique_ptr<QuilletApplication> application;
};

}  // namespace windowTest
