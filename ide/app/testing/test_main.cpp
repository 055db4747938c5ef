// The main of every environment test program. Each test gets folders of its own for the
// settings, data and cache locations and the temporary directory, so that no test sees what
// another wrote and none touches the user's files; Qt draws offscreen unless told otherwise.
// No application object is made here: a test makes the one it needs (`ensureApplication`
// gives a plain QApplication to tests that need any), and none outlives its test.
#include <cstdlib>
#include <memory>
#include <string>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/sanitizer_suppressions.h"
#include "ide/app/testing/test_support.h"

namespace {

// The temporary directory the program was started with. Tests point $TMPDIR into their own
// folder, which is gone when the next test of the same process starts; Qt then answers an
// empty temporary path and a folder would be made at the file-system root.
std::string& startTemporaryDirectory() {
    static std::string folder;
    return folder;
}

class FreshFolders : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        setenv("TMPDIR", startTemporaryDirectory().c_str(), 1);
        folder_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/quillet-test-XXXXXX");
        const QString root = folder_->path();
        for (const char* name : {"config", "data", "cache", "tmp", "runtime"})
            QDir(root).mkpath(name);
        QFile::setPermissions(root + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        setenv("XDG_CONFIG_HOME", QString(root + "/config").toLocal8Bit().constData(), 1);
        setenv("XDG_DATA_HOME", QString(root + "/data").toLocal8Bit().constData(), 1);
        setenv("XDG_CACHE_HOME", QString(root + "/cache").toLocal8Bit().constData(), 1);
        setenv("XDG_RUNTIME_DIR", QString(root + "/runtime").toLocal8Bit().constData(), 1);
        // Qt reads the settings folder from the environment once per process: the folder of
        // the first test would stay for the rest.
        for (QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(format, QSettings::UserScope, root + "/config");
        // Files the environment names after a project in the temporary directory (the error and
        // trace logs) would otherwise be shared with every test program running beside this one.
        setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
        quilletTest::setTestFolder(root);
        // The prompts asked and the answers queued belong to the test that made them.
        PromptService::clear();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        // Every test starts in a process without an application object, as it does under
        // CTest: one left behind would make the next test's own object a second one.
        if (!quilletTest::endOfTest())
            ADD_FAILURE() << "the test left its application object behind";
        quilletTest::setTestFolder(QString());
        folder_.reset();
    }

private:
    std::unique_ptr<QTemporaryDir> folder_;
};

}  // namespace

QUILLET_LEAK_SUPPRESSIONS

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("LC_ALL", "C", 1);
    const char* temporary = std::getenv("TMPDIR");
    startTemporaryDirectory() = temporary != nullptr && *temporary != '\0' ? temporary : "/tmp";
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);
    return RUN_ALL_TESTS();
}
