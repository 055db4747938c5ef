// The ASN.1 source document: what it adds to a text document (content flags, actions, read-only
// state) and the outline it owns, attached by the project from the outline files the compiler
// writes, looked up through the document and deleted with it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <ostream>

#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/compiler_session.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

inline void PrintTo(const QByteArray& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

// A main window that knows a few actions by id, as the real one does for its menus.
class FakeWindow : public MainWindowServices {
public:
    FakeWindow() {
        for (int id : {6, 30, 40, 46, 47}) {
            auto* action = new QAction(QString::number(id), &widget);
            actions[id] = action;
        }
    }
    QWidget* window() override { return &widget; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString&, int) override {}
    QAction* action(int id) const override { return actions.value(id, nullptr); }

    QWidget widget;
    QHash<int, QAction*> actions;
};

class Asn1FileTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
        // The outline prefix goes into the temporary folder: keep it inside the test's own.
        qputenv("TMPDIR", QFile::encodeName(folder + "/tmp"));
        QDir().mkpath(folder + "/tmp");
        for (const char* name : {"outline_a.asn", "outline_b.asn"}) {
            QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + name, folder + "/" + name);
            QFile::setPermissions(folder + "/" + name, QFile::ReadOwner | QFile::WriteOwner);
        }
        QDir::setCurrent(folder);
        project = std::make_unique<Asn1Project>(nullptr, folder + "/fileoutline.qlproj", 1);
    }

    Asn1File* addFile(const QString& name) {
        auto* file = new Asn1File(project.get(), name);
        project->addProjectItem(file, true, false);
        return file;
    }

    // The outline-only compile of the two fixtures under the project's prefix, from the
    // project's folder: outline-1 describes outline_a.asn, outline-2 outline_b.asn.
    void compileOutline() {
        project->prepareOutlinePrefix();
        ASSERT_FALSE(project->outlinePrefix().isEmpty());
        const QString options = QStringLiteral("-zoutlineOnly -zoutlinePrefix \"%1\" outline_a.asn outline_b.asn")
                                    .arg(project->outlinePrefix());
        ASSERT_EQ(CompilerSession::compileOnce(options, project->outlinePrefix() + "-outline.err"), 0);
        ASSERT_TRUE(QFileInfo::exists(outlinePath(1)));
        ASSERT_TRUE(QFileInfo::exists(outlinePath(2)));
    }
    QString outlinePath(int n) const { return QStringLiteral("%1-%2.outl").arg(project->outlinePrefix()).arg(n); }

    static void setTime(const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    QString folder;
    std::unique_ptr<Asn1Project> project;
};

TEST_F(Asn1FileTest, NewFileIsTextAsn1WithoutOutline) {
    Asn1File* file = addFile("outline_a.asn");
    EXPECT_EQ(file->contentFlags(), 6);
    EXPECT_EQ(file->role(), 0);
    EXPECT_TRUE(file->outline().key().isEmpty());
    EXPECT_TRUE(file->outline().filePath().isEmpty());
    EXPECT_TRUE(file->isOutlineOutdated());
    Asn1OutlineLine line;
    EXPECT_FALSE(file->findDefinition("1.1", line));
    EXPECT_FALSE(file->lineAt(0, line, false));
    // Outside the standards folder: no extra attribute, writable.
    QDomDocument document;
    const QDomElement element = file->domElement(document, project.get());
    EXPECT_EQ(element.attribute("name"), QStringLiteral("outline_a.asn"));
    EXPECT_FALSE(element.hasAttribute("isAsn1Std"));
    EXPECT_FALSE(file->isAsn1Std());
    EXPECT_FALSE(file->isReadOnly());
    EXPECT_EQ(file->sourceLine(70), QStringLiteral("number INTEGER (0..5),"));
    EXPECT_EQ(Asn1File(project.get(), "missing.asn").sourceLine(3), QString());
}

TEST_F(Asn1FileTest, ReadOnlyByRole) {
    // Files of the generated role are read-only whatever their file; a missing file is not.
    EXPECT_TRUE(Asn1File(project.get(), "outline_a.asn", 2).isReadOnly());
    EXPECT_FALSE(Asn1File(project.get(), "nowhere.asn", 1).isReadOnly());
    EXPECT_TRUE(GeneratedFile(project.get(), "g.c").isReadOnly());
    EXPECT_FALSE(UserFile(project.get(), "outline_a.asn").isReadOnly());
}

TEST_F(Asn1FileTest, ActionsComeFromTheMainWindowInOrder) {
    Asn1File file(project.get(), "outline_a.asn");
    EXPECT_TRUE(file.actions().isEmpty());  // no main window
    FakeWindow window;
    MainWindowServices::install(&window);
    const QList<QAction*> actions = file.actions();
    MainWindowServices::install(nullptr);
    ASSERT_EQ(actions.size(), 6);
    const QList<QAction*> expected{window.actions[40], window.actions[46], window.actions[47], window.actions[6]};
    EXPECT_EQ(actions.mid(0, 4), expected);
    EXPECT_TRUE(actions.at(4)->isSeparator());
    EXPECT_EQ(actions.at(4)->parent(), &window.widget);
    EXPECT_EQ(actions.at(5), window.actions[30]);
}

TEST_F(Asn1FileTest, ProjectAttachesTheCompilersOutlines) {
    Asn1File* a = addFile("outline_a.asn");
    Asn1File* b = addFile(folder + "/outline_b.asn");  // absolute: matched all the same
    bool removed = true;
    EXPECT_TRUE(project->outlineNeedsUpdate(&removed));
    EXPECT_FALSE(removed);
    const QString prefix = project->outlinePrefix();
    EXPECT_EQ(prefix, folder + "/tmp/fileoutline");
    project->prepareOutlinePrefix();
    EXPECT_EQ(project->outlinePrefix(), prefix);  // made once

    compileOutline();
    ASSERT_TRUE(project->readOutline());
    EXPECT_EQ(a->outline().key(), QByteArray("1"));
    EXPECT_EQ(b->outline().key(), QByteArray("2"));
    EXPECT_EQ(QFileInfo(a->outline().filePath()).absoluteFilePath(), outlinePath(1));
    EXPECT_FALSE(project->outlineNeedsUpdate(&removed));
    EXPECT_FALSE(removed);

    // The look-ups through the documents, with the file that holds each key.
    struct Case {
        QByteArray key;
        Asn1File* owner;
        QByteArray line;
    };
    const Case cases[] = {
        {"1.1", a, "1.1|13|1:9|0:182||Outline-A"},
        {"1.1.2", a, "1.1.2|1:19|9|165:13||U"},
        {"1.1.1.2", a, "1.1.1.2|2:31|4:3|95:67||inner"},
        {"2.2", b, "2.2|13|12:2|192:54:11:2:2||Outline-C"},
        {"2.1.3.2", b, "2.1.3.2|2:19|8|177:3:7:0:2|1.1.2|u"},
    };
    for (const Case& c : cases) {
        Asn1File* owner = a->findFileForKey(c.key);
        ASSERT_EQ(owner, c.owner) << c.key.constData();
        Asn1OutlineLine line;
        ASSERT_TRUE(owner->findDefinition(c.key, line)) << c.key.constData();
        EXPECT_EQ(line.text, c.line);
        EXPECT_EQ(line.file, c.owner);
    }
    EXPECT_EQ(b->findFileForKey("3.1"), nullptr);
    Asn1OutlineLine line;
    EXPECT_FALSE(a->findDefinition("2.1", line));  // a key of the other file

    // Position 165 starts "U ::= INTEGER" in outline_a.asn; with moduleOnly the module answers.
    ASSERT_TRUE(a->lineAt(165, line, false));
    EXPECT_EQ(line.text, QByteArray("1.1.2|1:19|9|165:13||U"));
    ASSERT_TRUE(a->lineAt(165, line, true));
    EXPECT_EQ(line.text, QByteArray("1.1|13|1:9|0:182||Outline-A"));

    // Reading again keeps the outlines; clearing deletes the files and every look-up fails.
    ASSERT_TRUE(project->readOutline());
    EXPECT_EQ(b->outline().key(), QByteArray("2"));
    project->clearOutlines();
    EXPECT_FALSE(QFileInfo::exists(outlinePath(1)));
    EXPECT_FALSE(QFileInfo::exists(outlinePath(2)));
    EXPECT_FALSE(a->findDefinition("1.1", line));
    EXPECT_TRUE(project->outlineNeedsUpdate(nullptr));
    EXPECT_FALSE(project->readOutline());
}

TEST_F(Asn1FileTest, OutlineNamingNoProjectFileIsDeleted) {
    Asn1File* b = addFile("outline_b.asn");
    compileOutline();
    ASSERT_TRUE(project->readOutline());
    EXPECT_FALSE(QFileInfo::exists(outlinePath(1)));  // outline_a.asn is not in the project
    EXPECT_TRUE(QFileInfo::exists(outlinePath(2)));
    EXPECT_EQ(b->outline().key(), QByteArray("2"));
}

TEST_F(Asn1FileTest, OutdatedOutlineAndRemovedFileNeedAnUpdate) {
    Asn1File* a = addFile("outline_a.asn");
    Asn1File* b = addFile("outline_b.asn");
    compileOutline();
    ASSERT_TRUE(project->readOutline());
    bool removed = true;
    EXPECT_FALSE(project->outlineNeedsUpdate(&removed));

    // The source saved a second after its outline was written.
    const QDateTime base = QDateTime::currentDateTime().addSecs(-100);
    setTime(outlinePath(1), base);
    setTime(folder + "/outline_a.asn", base.addMSecs(999));
    EXPECT_FALSE(project->outlineNeedsUpdate(&removed));
    setTime(folder + "/outline_a.asn", base.addSecs(1));
    EXPECT_TRUE(a->isOutlineOutdated());
    EXPECT_TRUE(project->outlineNeedsUpdate(&removed));
    EXPECT_FALSE(removed);
    setTime(folder + "/outline_a.asn", base);

    // A removed ASN.1 file asks for a new outline too, and says so.
    ASSERT_TRUE(project->removeProjectItem(b, true));
    EXPECT_TRUE(project->outlineNeedsUpdate(&removed));
    EXPECT_TRUE(removed);
}

TEST_F(Asn1FileTest, DeletingTheFileDeletesItsOutline) {
    addFile("outline_b.asn");
    compileOutline();
    ASSERT_TRUE(project->readOutline());  // outline-1 names no project file and goes
    ASSERT_TRUE(QFileInfo::exists(outlinePath(2)));
    // A file outside the project's lists owns the outline it is given.
    QFile::copy(outlinePath(2), folder + "/copy.outl");
    auto* lone = new Asn1File(project.get(), "outline_b.asn");
    lone->setOutline(folder + "/copy.outl", QByteArray());
    EXPECT_EQ(lone->outline().key(), QByteArray("2"));
    delete lone;
    EXPECT_FALSE(QFileInfo::exists(folder + "/copy.outl"));
    EXPECT_TRUE(QFileInfo::exists(outlinePath(2)));
    const QString kept = outlinePath(2);
    project.reset();  // the project deletes its documents, their outlines go with them
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST(Asn1FileApplicationTest, OutlinePrefixSkipsRegisteredErrorFiles) {
    QByteArray program("quillet");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    QuilletApplication app(argc, argv);
    const QString base = app.tempDir() + QDir::separator() + "P";
    app.addTemporaryFile(base + "-outline.err");
    app.addTemporaryFile(base + "1-outline.err");
    EXPECT_EQ(Asn1Project::uniqueTemporaryBase(base, "-outline.err"), base + "2");
    EXPECT_EQ(Asn1Project::uniqueTemporaryBase(base, ".log"), base);

    Asn1Project project(nullptr, quilletTest::testFolder() + "/P.qlproj", 0);
    bool removed = true;
    EXPECT_FALSE(project.outlineNeedsUpdate(&removed));  // no ASN.1 files: nothing to rebuild
    EXPECT_FALSE(removed);
    EXPECT_EQ(project.outlinePrefix(), base + "2");
    EXPECT_TRUE(app.isTemporaryFile(base + "2-outline.err"));
    // A second project of that name gets the next prefix.
    Asn1Project other(nullptr, quilletTest::testFolder() + "/sub/P.qlproj", 0);
    other.prepareOutlinePrefix();
    EXPECT_EQ(other.outlinePrefix(), base + "3");
}

}  // namespace
