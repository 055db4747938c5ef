// The project model: filing documents into the project's lists, path resolution, the setting
// and document look-ups, name uniquing, the encoding-rule queries, the change tracking of the
// generated output, and the project file read, written and read again.
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/rad1aviv_file.h"

namespace {

class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        folder = quilletTest::testFolder();
    }

    // A file below the test folder with that content (folders made on the way).
    QString writeFile(const QString& relative, const QByteArray& content = "x") {
        const QString path = folder + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    // The fixture project file copied into the test folder.
    QString copyFixture(const QString& name) {
        const QString target = folder + "/" + name;
        EXPECT_TRUE(QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/project/") + name, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }

    bool load(Asn1Project& project, const QString& path, QString* message = nullptr) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QString text;
        bool needsSave = false;
        const bool ok = project.readXml(file, path, text, needsSave);
        if (message != nullptr)
            *message = text;
        return ok;
    }

    QString folder;
};

QStringList fileNames(const DocumentList& list) {
    QStringList names;
    for (Document* doc : list)
        names << doc->fileName();
    return names;
}

QStringList storedPaths(const DocumentList& list) {
    QStringList paths;
    for (Document* doc : list)
        paths << doc->path();
    return paths;
}

// Adds the settings that select the rules (as the project file's "-der" and the like read).
void selectRules(Asn1Project& project, const QList<int>& rules) {
    static const char* const options[10] = {"-ber", "-der", "-per", "-uper", "-cer",
                                            "-oer", "-coer", "-xer", "-cxer", "-exer"};
    for (int rule : rules)
        project.settings().append(
            new FlagSetting(QString::fromLatin1(options[rule]), EncodingRules::compilerMask(rule), rule, true));
}

TEST_F(ProjectTest, UserFilesStaySortedIgnoringCaseLaterEqualNameFirst) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    QSignalSpy added(&project, &Asn1Project::projectItemAdded);
    for (const char* name : {"b.txt", "A.txt", "a.txt"})
        project.addProjectItem(new UserFile(&project, folder + "/" + name), true, false);
    EXPECT_EQ(fileNames(project.userFiles()), QStringList({"a.txt", "A.txt", "b.txt"}));
    ASSERT_EQ(added.count(), 3);
    EXPECT_TRUE(added.at(0).at(1).toBool());   // addSorted for user files
    EXPECT_FALSE(added.at(0).at(2).toBool());  // selectItem passed on
    EXPECT_TRUE(project.isModified());
}

TEST_F(ProjectTest, DocumentsGoToTheListOfTheirClass) {
    const QString asn = writeFile("m.asn");
    struct Case {
        int productType;
        bool inProject;
        bool watched;
        bool modified;
    } cases[] = {{0, true, false, true}, {1, true, true, true}, {1, false, false, false}};
    for (const Case& c : cases) {
        Asn1Project project(nullptr, folder + "/p.qlproj", c.productType);
        project.addProjectItem(new Asn1File(&project, asn), c.inProject, true);
        SCOPED_TRACE(c.productType * 10 + c.inProject);
        EXPECT_EQ(project.asn1Files().size(), c.inProject ? 1 : 0);
        EXPECT_EQ(project.openedDocuments().size(), c.inProject ? 0 : 1);
        EXPECT_EQ(project.watchedPaths().contains(asn), c.watched);
        EXPECT_EQ(project.isModified(), c.modified);
        EXPECT_EQ(project.compilerSettingsChangeTime().isValid(), c.inProject);
    }

    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    project.addProjectItem(new EncodingFile(&project, folder + "/e.ber", 0, RuleBer, "T", {}, {}, {}), true, false);
    project.addProjectItem(new GeneratedFile(&project, folder + "/g.c"), true, false);
    EXPECT_EQ(project.encodingFiles().size(), 1);
    EXPECT_EQ(project.generatedFiles().size(), 1);
    // A document of no project class is not filed and nothing is announced.
    QSignalSpy added(&project, &Asn1Project::projectItemAdded);
    TextDocument plain(&project, folder + "/t.txt", 0);
    project.addProjectItem(&plain, true, false);
    EXPECT_EQ(added.count(), 0);
    EXPECT_TRUE(project.userFiles().isEmpty());
}

TEST_F(ProjectTest, PathsResolveAgainstTheProjectFolder) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 0);
    EXPECT_EQ(project.absoluteFilePath("x/../y.asn", false, false), folder + "/y.asn");
    EXPECT_EQ(project.absoluteFilePath("x/../y.asn", true, false), QString());
    EXPECT_EQ(project.absoluteFilePath("/abs/./z.asn", false, false), QString("/abs/z.asn"));
    EXPECT_TRUE(project.absoluteFilePath(QString(), false, false).isNull());
    EXPECT_EQ(project.relativeFilePath(folder + "/sub/a.asn"), QString("sub/a.asn"));
    EXPECT_EQ(project.relativeFilePath(folder), QString());
    EXPECT_EQ(project.relativeFilePath("a/./b.asn"), QString("a/b.asn"));

    const QString mod = writeFile("mod.asn");
    EXPECT_EQ(project.asn1FilePath("mod"), mod);
    EXPECT_EQ(project.asn1FilePath("mod.asn"), mod);
    EXPECT_EQ(project.asn1FilePath("mod.ASN"), QString());  // no further suffix tried
    EXPECT_EQ(project.asn1FilePath("other"), QString());
    // No working-directory setting: the project folder.
    EXPECT_EQ(project.workingDirectory(), folder);
    EXPECT_EQ(project.outputDirectory(false), QString());
    EXPECT_EQ(project.outputDirectory(true), folder);
}

TEST_F(ProjectTest, EncodingRuleQueries) {
    struct Case {
        QList<int> selected;
        QList<int> available;
        int defaultRule;
    } cases[] = {
        {{}, {10, 11}, 10},
        {{RuleDer, RuleUper}, {1, 3, 10, 11}, 3},
        {{RuleBer, RuleUper}, {0, 3, 10, 11}, 0},
        {{RuleXer}, {7, 10, 11}, 7},
    };
    for (const Case& c : cases) {
        Asn1Project project(nullptr, folder + "/p.qlproj", 0);
        selectRules(project, c.selected);
        EXPECT_EQ(project.availableEncodingRules(), c.available);
        EXPECT_EQ(project.defaultEncodingRule(), c.defaultRule);
        int mask = 0;
        for (int rule : c.selected)
            mask |= EncodingRules::compilerMask(rule);
        EXPECT_EQ(project.hasEncodingRules(), mask);
        EXPECT_TRUE(project.isEncodingRuleAvailable(RuleCsv));
        EXPECT_TRUE(project.isEncodingRuleAvailable(RuleValueNotation));
        EXPECT_EQ(project.isEncodingRuleAvailable(RuleDer), c.selected.contains(RuleDer));
    }
    Asn1Project project(nullptr, folder + "/p.qlproj", 0);
    EXPECT_EQ(project.settingFlags(24), 35);
    EXPECT_EQ(project.settingFlags(23), 0);
    project.settings().append(new FlagSetting("x", 4, 24, true));
    EXPECT_EQ(project.settingFlags(24), 4);
    // Compiler settings do not count.
    project.compilerSettings().append(new FlagSetting("y", 8, 24, true));
    EXPECT_EQ(project.settingFlags(24), 4);
}

TEST_F(ProjectTest, RelativeNamesAreMadeUnique) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 0);
    QStringList names;
    for (int i = 0; i < 3; ++i) {
        auto* doc = new Asn1File(&project, "Untitled.asn");
        project.addProjectItem(doc, true, false);
        names << doc->path();
    }
    EXPECT_EQ(names, QStringList({"Untitled.asn", "Untitled1.asn", "Untitled2.asn"}));
    auto* late = new Asn1File(&project, "untitled2.asn");
    project.addProjectItem(late, true, false);
    EXPECT_EQ(late->path(), QString("untitled3.asn"));  // the document's own name is numbered

    Asn1Project other(nullptr, folder + "/p.qlproj", 0);
    other.addProjectItem(new Asn1File(&other, "Untitled7.asn"), true, false);
    auto* clash = new Asn1File(&other, "Untitled7.asn");
    other.addProjectItem(clash, true, false);
    EXPECT_EQ(clash->path(), QString("Untitled1.asn"));
    // Extensions of any length keep their place after the number.
    for (const char* name : {"Msg.uper", "Msg.uper"}) other.addProjectItem(new Asn1File(&other, name), true, false);
    EXPECT_EQ(other.asn1Files().last()->path(), QString("Msg1.uper"));
    // An absolute path is left alone.
    auto* absolute = new Asn1File(&other, folder + "/Untitled7.asn");
    other.addProjectItem(new Asn1File(&other, folder + "/Untitled7.asn"), true, false);
    other.makeNameUnique(absolute);
    EXPECT_EQ(absolute->path(), folder + "/Untitled7.asn");
    delete absolute;
}

TEST_F(ProjectTest, DocumentLookups) {
    Asn1Project none(nullptr, folder + "/p.qlproj", 0);
    none.addProjectItem(new GeneratedFile(&none, folder + "/g.c"), true, false);
    none.addProjectItem(new UserFile(&none, folder + "/u.txt"), true, false);
    EXPECT_EQ(none.findDocument(folder + "/g.c", false, false), nullptr);
    EXPECT_EQ(none.findDocument("u.txt", true, false), nullptr);

    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    auto* asn = new Asn1File(&project, folder + "/deep/Mod.asn");
    auto* enc = new EncodingFile(&project, folder + "/m.ber", 0, RuleBer, "T", {}, {}, {});
    auto* opened = new UserFile(&project, folder + "/other/Open.txt");
    project.addProjectItem(asn, true, false);
    project.addProjectItem(enc, true, false);
    project.addProjectItem(opened, false, false);
    EXPECT_EQ(project.findDocument("mod.ASN", true, false), asn);
    EXPECT_EQ(project.findDocument(folder.toUpper() + "/DEEP/MOD.ASN", false, false), asn);
    EXPECT_EQ(project.findDocument("mod.asn", false, false), nullptr);
    EXPECT_EQ(project.findDocument(folder + "/deep/Mod.asn", false, true), nullptr);
    EXPECT_EQ(project.findDocument(folder + "/m.ber", false, true), enc);
    EXPECT_EQ(project.findDocument("open.txt", true, false), opened);
    EXPECT_EQ(project.findDocument(folder + "/other/Open.txt", false, false), nullptr);
    EXPECT_EQ(&project.documentList(0), &project.asn1Files());
    EXPECT_EQ(&project.documentList(7), &project.userFiles());

    project.addExternalFile(folder + "/ext/E.asn");
    ASSERT_EQ(project.externalDocuments().size(), 1);
    EXPECT_EQ(project.findExternalDocument(folder + "/ext/E.asn"), project.externalDocuments().first());
    EXPECT_EQ(project.findExternalDocument(folder + "/ext/e.asn"), nullptr);
}

TEST_F(ProjectTest, UniqueProjectPath) {
    writeFile("spec.qlproj");
    writeFile("spec_1.qlproj");
    EXPECT_EQ(Asn1Project::uniqueProjectPath(folder + "/spec_3"), folder + "/spec_2");
    EXPECT_EQ(Asn1Project::uniqueProjectPath(folder + "/spec"), folder + "/spec_2");
    EXPECT_EQ(Asn1Project::uniqueProjectPath(folder + "/fresh"), folder + "/fresh");
    EXPECT_EQ(Asn1Project::uniqueProjectPath("bare"), QString("bare"));
    EXPECT_EQ(Asn1Project::uniqueProjectPath(folder + "/missing/spec"), folder + "/missing/spec");
}

TEST_F(ProjectTest, CommandWordMatching) {
    CommandInfo exclusion;
    exclusion.abbreviation = "-pr";
    exclusion.command = "-prefix";
    const QList<CommandInfo*> exclusions{&exclusion};
    bool matched = false;
    // "-pre" is claimed by the exclusion record while nothing matched yet.
    EXPECT_FALSE(Asn1Project::matchCommandWord("-pre", "-p", "-print", &matched, exclusions));
    EXPECT_FALSE(matched);
    EXPECT_TRUE(Asn1Project::matchCommandWord("-PRI", "-p", "-print", &matched, exclusions));
    EXPECT_TRUE(matched);
    // Once matched, the word is tried against the option alone.
    EXPECT_TRUE(Asn1Project::matchCommandWord("-pr", "-p", "-print", &matched, exclusions));
    EXPECT_FALSE(Asn1Project::matchCommandWord("-printx", "-p", "-print", &matched, exclusions));
}

TEST_F(ProjectTest, ItemRemovalExportAndVersionChanges) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    auto* asn = new Asn1File(&project, writeFile("a.asn"));
    auto* gen = new GeneratedFile(&project, folder + "/g.c");
    project.addProjectItem(asn, true, false);
    project.addProjectItem(gen, true, false);
    project.setModified(false, false);
    QSignalSpy removed(&project, &Asn1Project::projectItemRemoved);
    EXPECT_TRUE(project.removeProjectItem(asn, true));
    EXPECT_TRUE(project.removeProjectItem(gen, true));
    EXPECT_FALSE(project.removeProjectItem(asn, true));
    EXPECT_EQ(removed.count(), 2);
    EXPECT_EQ(project.removedDocuments(), DocumentList({asn}));  // generated files are not kept
    EXPECT_FALSE(project.watchedPaths().contains(asn->path()));
    EXPECT_TRUE(project.isModified());
    delete gen;

    Asn1Project fresh(nullptr, folder + "/p.qlproj", 4);
    fresh.setExportSetting("dir", "");  // equal to the missing value: nothing happens
    EXPECT_FALSE(fresh.isModified());
    fresh.setExportSetting("dir", "out");
    EXPECT_TRUE(fresh.isModified());
    EXPECT_TRUE(fresh.isExportOnlyChange());
    fresh.setExportSetting("dir", "out2");
    EXPECT_EQ(fresh.exportSetting("dir"), QString("out2"));
    EXPECT_EQ(fresh.exportSettings().size(), 1);
    fresh.setModified(true, false);
    EXPECT_FALSE(fresh.isExportOnlyChange());

    Asn1Project untyped(nullptr, folder + "/p.qlproj", 0);
    untyped.setCompilerLastCompVersion("6.1.0");
    EXPECT_EQ(untyped.compilerVersionLastComp().text, QString());
    EXPECT_FALSE(untyped.isModified());
    Asn1Project typed(nullptr, folder + "/p.qlproj", 2);
    typed.setCompilerLastCompVersion("6.1.0");
    EXPECT_EQ(typed.compilerVersionLastComp().text, QString("6.1.0"));
    EXPECT_TRUE(typed.isModified());
}

TEST_F(ProjectTest, MovingAsn1Files) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 0);
    for (const char* name : {"a.asn", "b.asn", "c.asn"})
        project.addProjectItem(new Asn1File(&project, folder + "/" + name), true, false);
    project.setModified(false, false);
    project.moveAsn1File(0, 5);
    project.moveAsn1File(-1, 0);
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(fileNames(project.asn1Files()), QStringList({"a.asn", "b.asn", "c.asn"}));
    project.moveAsn1File(0, 2);
    EXPECT_EQ(fileNames(project.asn1Files()), QStringList({"b.asn", "c.asn", "a.asn"}));
    EXPECT_TRUE(project.isModified());
}

TEST_F(ProjectTest, LogAndTracePaths) {
    Asn1Project project(nullptr, folder + "/P.qlproj", 0);
    const QString temp = quilletTest::testFolder() + "/T";
    EXPECT_EQ(project.logFilePath(temp, "/vyrGuiError", ".log"), temp + "/vyrGuiError-P.log");
}

// An out-of-date check over a project with one ASN.1 file and one generated file whose times
// are set explicitly.
class RecompileTest : public ProjectTest {
protected:
    void SetUp() override {
        ProjectTest::SetUp();
        generation = QDateTime::currentDateTime().addSecs(-100);
        generation = generation.addMSecs(-generation.time().msec());
        asnPath = writeFile("a.asn");
        genPath = writeFile("out/a.c");
        setTime(genPath, generation);
        setTime(asnPath, generation.addSecs(-10));
    }

    static void setTime(const QString& path, const QDateTime& time) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // The project after the generation: its change time before it, its times refreshed.
    std::unique_ptr<Asn1Project> makeProject(bool withGenerated = true) {
        auto project = std::make_unique<Asn1Project>(nullptr, folder + "/p.qlproj", 1);
        project->addProjectItem(new Asn1File(project.get(), asnPath), true, false);
        if (withGenerated)
            project->addProjectItem(new GeneratedFile(project.get(), genPath), true, false);
        project->setCompilerSettingsChangeTime(generation.addSecs(-20));
        project->refreshFileTimes();
        return project;
    }

    QDateTime generation;
    QString asnPath, genPath;
};

TEST_F(RecompileTest, InputTimesAgainstTheGeneration) {
    struct Case {
        int offsetMs;
        bool needed;
    } cases[] = {{-10000, false}, {0, false}, {900, false}, {1000, true}, {60000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetMs);
        setTime(asnPath, generation.addMSecs(c.offsetMs));
        auto project = makeProject();
        EXPECT_EQ(project->lastOutputGeneration(), generation);
        EXPECT_EQ(project->isRecompileNeeded(false), c.needed);
    }
}

TEST_F(RecompileTest, WhatMakesTheOutputOutOfDate) {
    auto project = makeProject();
    EXPECT_FALSE(project->isRecompileNeeded(false));
    // Generating with sample code after a generation without it.
    EXPECT_TRUE(project->isRecompileNeeded(true));
    project->setCompilerSettingsChangeTime(generation.addSecs(1));
    EXPECT_TRUE(project->isRecompileNeeded(false));
    project->setCompilerSettingsChangeTime(generation);
    EXPECT_FALSE(project->isRecompileNeeded(false));
    QFile::remove(genPath);
    EXPECT_TRUE(project->isRecompileNeeded(false));

    // Without generated files nothing is ever out of date.
    auto bare = makeProject(false);
    bare->setCompilerSettingsChangeTime(QDateTime::currentDateTime().addSecs(50));
    bare->on_SomeInputFileChangedInEditor(true);
    EXPECT_FALSE(bare->isRecompileNeeded(false));
    EXPECT_FALSE(bare->isRecompileNeeded(true));
}

TEST_F(RecompileTest, ChangeNotifications) {
    auto project = makeProject();
    QSignalSpy status(project.get(), &Asn1Project::generatedFilesStatusChanged);
    // A file that is not an ASN.1 file of the project changes nothing.
    const QDateTime inputBefore = project->lastInputChange();
    project->on_InputFileChanged(folder + "/other.asn");
    EXPECT_EQ(status.count(), 0);
    EXPECT_EQ(project->lastInputChange(), inputBefore);

    // An edit and its undo in an editor: one announcement each.
    project->on_SomeInputFileChangedInEditor(true);
    EXPECT_EQ(status.count(), 1);
    project->on_SomeInputFileChangedInEditor(false);
    EXPECT_EQ(status.count(), 2);
    EXPECT_FALSE(project->isRecompileNeeded(false));

    // The file changed on disk: announced once, since the output was up to date.
    project->on_InputFileChanged(asnPath);
    EXPECT_EQ(status.count(), 3);
    EXPECT_TRUE(project->isRecompileNeeded(false));
    project->on_InputFileChanged(asnPath);
    EXPECT_EQ(status.count(), 3);
}

TEST_F(ProjectTest, LoadSaveLoadKeepsEverything) {
    for (const char* fixture : {"basic.qlproj", "csharp.qlproj", "none.qlproj"}) {
        SCOPED_TRACE(fixture);
        const QString path = copyFixture(fixture);
        Asn1Project first(nullptr, QString(), 0);
        ASSERT_TRUE(load(first, path));
        QDir().mkpath(folder + "/copy");
        const QString copy = folder + "/copy/" + fixture;
        QString message;
        ASSERT_TRUE(first.save(copy, message)) << message.toStdString();
        Asn1Project second(nullptr, QString(), 0);
        ASSERT_TRUE(load(second, copy));

        EXPECT_EQ(second.productType(), first.productType());
        EXPECT_EQ(second.compilerVersionInitial(), first.compilerVersionInitial());
        EXPECT_EQ(second.compilerVersionLastUsed(), first.compilerVersionLastUsed());
        EXPECT_EQ(second.compilerVersionLastComp(), first.compilerVersionLastComp());
        EXPECT_EQ(second.compilerSettingsChangeTime(), first.compilerSettingsChangeTime());
        EXPECT_EQ(second.isSampleCodeGenerated(), first.isSampleCodeGenerated());
        // Product type 0 writes no generated or user files.
        for (int kind = 0; kind < (first.productType() == ProductNone ? 2 : 4); ++kind)
            EXPECT_EQ(storedPaths(second.documentList(kind)), storedPaths(first.documentList(kind))) << kind;
        for (int i = 0; i < first.encodingFiles().size(); ++i) {
            auto* a = qobject_cast<EncodingFile*>(first.encodingFiles()[i]);
            auto* b = qobject_cast<EncodingFile*>(second.encodingFiles()[i]);
            ASSERT_TRUE(a != nullptr && b != nullptr);
            EXPECT_EQ(a->rule(), b->rule());
            EXPECT_EQ(a->pduName(), b->pduName());
            EXPECT_EQ(a->contentFlags(), b->contentFlags());
            EXPECT_FALSE(EncodingFile::EncodingFileOptions::differsForDecoding(a->encodingFileOptions(), b->encodingFileOptions()));
        }
        // Same elements: the two files written from the two loads are byte for byte equal.
        const QString again = folder + "/copy/again.qlproj";
        ASSERT_TRUE(second.save(again, message));
        QFile one(copy), two(again);
        ASSERT_TRUE(one.open(QIODevice::ReadOnly) && two.open(QIODevice::ReadOnly));
        EXPECT_EQ(one.readAll(), two.readAll());
    }
}

TEST_F(ProjectTest, WhatTheFixturesHold) {
    Asn1Project basic(nullptr, QString(), 0);
    ASSERT_TRUE(load(basic, copyFixture("basic.qlproj")));
    EXPECT_EQ(basic.productType(), ProductC);
    EXPECT_EQ(storedPaths(basic.asn1Files()), QStringList({folder + "/a.asn", folder + "/sub/b.asn"}));
    EXPECT_EQ(basic.compilerVersionLastComp().text, QString("6.0.0"));
    EXPECT_EQ(basic.compilerSettingsChangeTime(), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(basic.availableEncodingRules(), QList<int>({1, 3, 10, 11}));
    EXPECT_EQ(basic.defaultEncodingRule(), 3);
    ASSERT_EQ(basic.encodingFiles().size(), 2);
    auto* csv = qobject_cast<EncodingFile*>(basic.encodingFiles()[1]);
    ASSERT_NE(csv, nullptr);
    EXPECT_EQ(csv->rule(), RuleCsv);
    EXPECT_EQ(csv->contentFlags(), 2);
    EXPECT_EQ(csv->encodingFileOptions().columnSep, ';');
    EXPECT_EQ(csv->encodingFileOptions().numberOfRecordToDecode, 7u);
    EXPECT_EQ(qobject_cast<EncodingFile*>(basic.encodingFiles()[0])->encodingFileOptions().columnSep, ',');
    EXPECT_NE(basic.findSetting("workDirLineEdit"), nullptr);
    EXPECT_NE(basic.findSetting("cPrefixLineEdit"), nullptr);
    // Written back: relative paths, the unknown settings as they were.
    const QString text = QString::fromUtf8(basic.toXml().toByteArray());
    EXPECT_TRUE(text.contains("<File name=\"sub/b.asn\"/>")) << text.toStdString();
    EXPECT_TRUE(text.contains("<Value kind=\"path\">work</Value>")) << text.toStdString();
    EXPECT_LT(text.indexOf("<Asn1Files>"), text.indexOf("<CompilerSettings>"));
    EXPECT_FALSE(text.contains("ExportSettings"));

    Asn1Project csharp(nullptr, QString(), 0);
    ASSERT_TRUE(load(csharp, copyFixture("csharp.qlproj")));
    EXPECT_EQ(csharp.exportSetting("kind"), QString("makefile"));
    EXPECT_TRUE(csharp.isSampleCodeGenerated());
    const QString csText = QString::fromUtf8(csharp.toXml().toByteArray());
    EXPECT_TRUE(csText.contains("<dir>exported</dir>"));
    EXPECT_TRUE(csText.contains("<SampleCodeSettings"));

    // An older section name, and no generated or user files written for product type 0.
    Asn1Project none(nullptr, QString(), 0);
    ASSERT_TRUE(load(none, copyFixture("none.qlproj")));
    ASSERT_EQ(none.encodingFiles().size(), 1);
    EXPECT_EQ(qobject_cast<EncodingFile*>(none.encodingFiles()[0])->rule(), RulePer);
    EXPECT_EQ(none.generatedFiles().size(), 1);
    const QString noneText = QString::fromUtf8(none.toXml().toByteArray());
    EXPECT_FALSE(noneText.contains("GeneratedFiles"));
    EXPECT_TRUE(noneText.contains("<EncodingFiles>"));
}

TEST_F(ProjectTest, ReadingAndWritingFailures) {
    const QString wrongRoot = writeFile("w.qlproj", "<?xml version=\"1.0\"?>\n<Other/>\n");
    const QString broken = writeFile("b.qlproj", "<VyrGuiProject><Asn1Files>");
    for (const QString& path : {wrongRoot, broken}) {
        Asn1Project project(nullptr, QString(), 0);
        QString message;
        EXPECT_FALSE(load(project, path, &message));
        EXPECT_TRUE(message.contains(QDir::toNativeSeparators(path))) << message.toStdString();
    }

    const QString path = copyFixture("basic.qlproj");
    QFile original(path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    Asn1Project project(nullptr, QString(), 0);
    ASSERT_TRUE(load(project, path));
    QString message;
    EXPECT_FALSE(project.save(folder + "/missing/p.qlproj", message));
    EXPECT_EQ(message, QString("Failed to open the file for writing."));
    EXPECT_EQ(project.projectFilePath(), path);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(original.readAll(), before);
    // Saved over itself: paths stay the same, the modified flag goes.
    project.setModified(true, false);
    ASSERT_TRUE(project.save(QString(), message));
    EXPECT_FALSE(project.isModified());
    EXPECT_EQ(storedPaths(project.asn1Files()).first(), folder + "/a.asn");
}

// The file lists are taken entry by entry as the file is read; what the lists hold, and what a
// failure leaves, is as when the file is read whole first.
TEST_F(ProjectTest, FileListsReadEntryByEntry) {
    const QByteArray lists =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved by hand -->\n<VyrGuiProject ProductType=\"1\">\n"
        "<Asn1Files><File name=\"a.asn\"/><!-- between --><File name=\"sub/b.asn\"/></Asn1Files>\n"
        "<Asn1ValueFiles><File name=\"old.per\" rule=\"per\" pdu=\"M.Old\"/></Asn1ValueFiles>\n"
        "<Unknown><File name=\"ignored.ber\"/></Unknown>\n"
        "<EncodingFiles>\n  <File name=\"one.ber\" pdu=\"M.One\" hex=\"true\"><Note>kept apart</Note>text</File>\n"
        "  <Other name=\"skipped.ber\"/>\n  <File/>\n  <File name=\"two &amp; three.der\" rule=\"der\"/>\n</EncodingFiles>\n"
        "<Settings>\n<Setting name=\"-ber\"/>\n<Setting name=\"stored\" value=\"1\"><![CDATA[ a <b> ]]><Part>x</Part></Setting>\n"
        "</Settings>\n";
    const QString good = writeFile("lists.qlproj", lists + "</VyrGuiProject>\n");
    {
        Asn1Project project(nullptr, QString(), 0);
        QString message;
        ASSERT_TRUE(load(project, good, &message)) << message.toStdString();
        EXPECT_EQ(project.productType(), ProductC);
        EXPECT_EQ(storedPaths(project.asn1Files()), QStringList({folder + "/a.asn", folder + "/sub/b.asn"}));
        EXPECT_EQ(storedPaths(project.encodingFiles()),
                  QStringList({folder + "/old.per", folder + "/one.ber", folder + "/two & three.der"}));
        const QList<int> rules = {RulePer, RuleBer, RuleDer};
        const QStringList pdus = {"M.Old", "M.One", ""};
        for (int i = 0; i < project.encodingFiles().size(); ++i) {
            auto* file = qobject_cast<EncodingFile*>(project.encodingFiles()[i]);
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->rule(), rules[i]) << i;
            EXPECT_EQ(file->pduName(), pdus[i]) << i;
        }
        // The setting no prototype stands for is written back whole, its text and child too.
        QDomDocument saved = project.toXml();
        const QString text = saved.toString();
        EXPECT_TRUE(text.contains("<![CDATA[ a <b> ]]><Part>x</Part>")) << text.toStdString();
    }

    // Broken after the lists: the reader's own reason and place, and no file taken.
    const QByteArray broken = lists + "</VyrGuiProjec>\n";
    const QString brokenPath = writeFile("broken.qlproj", broken);
    QDomDocument reference;
    QString reason;
    int line = 0, column = 0;
    ASSERT_FALSE(reference.setContent(broken, &reason, &line, &column));
    {
        Asn1Project project(nullptr, QString(), 0);
        QString message;
        EXPECT_FALSE(load(project, brokenPath, &message));
        EXPECT_EQ(message, QString("'%1' (line %2, column %3: %4).")
                               .arg(QDir::toNativeSeparators(brokenPath)).arg(line).arg(column).arg(reason));
        EXPECT_TRUE(project.asn1Files().isEmpty());
        EXPECT_TRUE(project.encodingFiles().isEmpty());
    }

    // A reference to an entity never declared is text the whole-file reader takes: the file
    // still opens with every file listed.
    QByteArray entity = lists;
    entity.replace("kept apart", "&undeclared;");
    const QString entityPath = writeFile("entity.qlproj", entity + "</VyrGuiProject>\n");
    {
        Asn1Project project(nullptr, QString(), 0);
        QString message;
        ASSERT_TRUE(load(project, entityPath, &message)) << message.toStdString();
        EXPECT_EQ(project.asn1Files().size(), 2);
        EXPECT_EQ(project.encodingFiles().size(), 3);
    }
}

TEST(DocumentTest, FileExtensions) {
    struct Case {
        int mask;
        QStringList suffixes;
    } cases[] = {
        {Document::LanguageC | Document::SourceFiles | Document::HeaderFiles, {"c", "h"}},
        {Document::LanguageCpp | Document::HeaderFiles, {"hpp", "hxx"}},
        {Document::LanguageJava | Document::SourceFiles | Document::LibraryFiles, {"java", "jar"}},
        {Document::LanguageCsharp | Document::SourceFiles, {"cs"}},
        {Document::LanguageC | Document::LanguageCpp | Document::SourceFiles, {"c", "cpp", "cxx"}},
        {Document::LanguageJava, {}},
        // Libraries: "lib" once for C and C++, before Java's.
        {Document::LanguageC | Document::LanguageCpp | Document::LibraryFiles, {"lib"}},
        {Document::LanguageCpp | Document::LanguageJava | Document::LibraryFiles, {"lib", "jar"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Document::fileExtensions(c.mask), c.suffixes) << c.mask;
}

TEST_F(ProjectTest, DocumentContentAndElements) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    UserFile doc(&project, folder + "/d/u.txt");
    doc.setContents("hello");
    EXPECT_FALSE(doc.save());  // missing folder
    EXPECT_FALSE(doc.lastError().isEmpty());
    QDir().mkpath(folder + "/d");
    ASSERT_TRUE(doc.save());
    UserFile back(&project, folder + "/d/u.txt");
    ASSERT_TRUE(back.load());
    EXPECT_EQ(back.contents(), QByteArray("hello"));

    QDomDocument dom;
    EXPECT_EQ(doc.domElement(dom, &project).attribute("name"), QString("d/u.txt"));
    QDomElement element = dom.createElement("File");
    element.setAttribute("name", "x.uper");
    std::unique_ptr<Document> made(Document::create(element, "EncodingFiles", &project));
    ASSERT_NE(qobject_cast<EncodingFile*>(made.get()), nullptr);
    EXPECT_EQ(qobject_cast<EncodingFile*>(made.get())->rule(), RuleUper);  // from the suffix
    std::unique_ptr<Document> asn(Document::create(element, "Asn1Files", &project));
    EXPECT_NE(qobject_cast<Asn1File*>(asn.get()), nullptr);
    EXPECT_EQ(Document::create(element, "Unknown", &project), nullptr);
    EXPECT_EQ(Document::create(dom.createElement("File"), "Asn1Files", &project), nullptr);

}

// A generated file is sample code by the folder its tool chain writes samples to; a package
// folder named after a specification called "sample" is none.
TEST_F(ProjectTest, SampleCodeFilesAreThoseOfTheSampleFolders) {
    struct Case {
        ProductType type;
        const char* path;
        bool sample;
    } cases[] = {
        {ProductC, "out/samplecode/main.c", true},
        {ProductC, "out/SampleCode/main.c", true},
        {ProductC, "sample_c/main.c", false},
        {ProductC, "out/mod.c", false},
        {ProductCpp, "samplecode/main.cpp", true},
        {ProductJava, "sample/samples/sample_protocol/MessageSample.java", true},
        {ProductJava, "sample/Sample.java", false},
        {ProductJava, "sample/sample_protocol/Message.java", false},
        {ProductCsharp, "Proj/Proj.Samples/Sub/S1.cs", true},
        {ProductCsharp, "Proj/Proj.cs", false},
        {ProductJava, "style.xsl", true},
        {ProductNone, "samplecode/x.c", false},
    };
    for (const Case& c : cases) {
        Asn1Project project(nullptr, folder + "/p.qlproj", c.type);
        EXPECT_EQ(GeneratedFile(&project, folder + "/" + c.path).isSampleCodeFile(), c.sample) << c.path;
    }
    // Java samples count only below the output directory.
    Asn1Project java(nullptr, folder + "/p.qlproj", ProductJava);
    EXPECT_FALSE(GeneratedFile(&java, "/elsewhere/pkg/samples/x/A.java").isSampleCodeFile());
}

}  // namespace

TEST(Rad1AvivFileTest, PlatformFromTheDefaultsFile) {
    struct Case {
        const char* file;
        bool read;
        const char* platform;
    } cases[] = {
        {"windows.dir", true, "MS Windows x86"},
        {"linux.dir", true, "Linux x86_64"},
        {"nomachine.dir", false, ""},
        {"missing.dir", false, ""},
    };
    for (const Case& c : cases) {
        Rad1AvivFile file(QStringLiteral(TESTDATA_DIR "/ide/project/") + c.file);
        EXPECT_EQ(file.read(), c.read) << c.file;
        EXPECT_EQ(file.platformName(), QString(c.platform)) << c.file;
    }
}

TEST(ProjectApplicationTest, LogNamesSkipRegisteredTemporaryFiles) {
    QByteArray program("quillet");
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    QuilletApplication app(argc, argv);
    Asn1Project project(nullptr, quilletTest::testFolder() + "/P.qlproj", 0);
    const QString temp = app.tempDir();
    EXPECT_EQ(project.logFilePath(temp, "/vyrGuiError", ".log"), temp + "/vyrGuiError-P.log");
    app.addTemporaryFile(temp + "/vyrGuiError-P.log");
    EXPECT_EQ(project.logFilePath(temp, "/vyrGuiError", ".log"), temp + "/vyrGuiError-P1.log");
    app.addTemporaryFile(temp + "/vyrGuiError-P1.log");
    EXPECT_EQ(project.logFilePath(temp, "/vyrGuiError", ".log"), temp + "/vyrGuiError-P2.log");

    // The trace file is made once and registered; the error file name is then unaffected.
    const QString trace = project.traceFilePath();
    EXPECT_EQ(trace, temp + "/vyrGuiTrace-P.log");
    EXPECT_TRUE(app.isTemporaryFile(trace));
    EXPECT_EQ(project.traceFilePath(), trace);
    EXPECT_EQ(project.generatedFilesListPath().left(temp.size() + 1), temp + "/");
    EXPECT_TRUE(project.generatedFilesListPath().endsWith(".outf"));
}

TEST_F(ProjectTest, WatchingPathsAndClearing) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    const QString file = writeFile("w/a.asn");
    EXPECT_FALSE(project.watchPath(QString(), true));
    EXPECT_TRUE(project.watchPath(file, true));
    // A missing file: its folder is watched instead, and the result says the file is not.
    EXPECT_FALSE(project.watchPath(folder + "/w/missing.dir", true));
    EXPECT_TRUE(project.watchedPaths().contains(folder + "/w"));
    EXPECT_TRUE(project.watchPath(folder + "/w", false));
    EXPECT_FALSE(project.watchedPaths().contains(folder + "/w"));

    QPointer<Document> doc = new Asn1File(&project, file);
    project.addProjectItem(doc, true, false);
    QPointer<Setting> setting = new FlagSetting("-ber", 2, 0, true);
    project.settings().append(setting);
    project.setExportSetting("dir", "x");
    project.refreshFileTimes();
    EXPECT_TRUE(project.lastInputChange().isValid());
    project.clear();
    EXPECT_TRUE(doc.isNull());
    EXPECT_TRUE(setting.isNull());
    EXPECT_TRUE(project.asn1Files().isEmpty());
    EXPECT_TRUE(project.exportSettings().isEmpty());
    EXPECT_TRUE(project.watchedPaths().isEmpty());
    EXPECT_FALSE(project.lastInputChange().isValid());
    EXPECT_FALSE(project.compilerSettingsChangeTime().isValid());
}

TEST_F(ProjectTest, SettingLookupsAndRemoval) {
    Asn1Project project(nullptr, folder + "/p.qlproj", 1);
    auto* first = new FlagSetting("-der", 8, 1, true);
    auto* compiler = new FlagSetting("-der", 8, 1, true);
    auto* other = new FlagSetting("-uper", 16, 3, true);
    project.settings() << first << other;
    project.compilerSettings() << compiler;
    EXPECT_EQ(project.findSetting("-der"), first);
    EXPECT_EQ(project.findSetting("-DER"), nullptr);
    EXPECT_EQ(project.findSettingById(3), other);
    project.settings().removeOne(first);
    delete first;
    EXPECT_EQ(project.findSetting("-der"), compiler);  // then the compiler settings
    project.removeSettingsById(1);
    EXPECT_EQ(project.findSettingById(1), nullptr);
    EXPECT_EQ(project.compilerSettings().size(), 0);
    project.removeSettingByName("-uper");
    EXPECT_TRUE(project.settings().isEmpty());
    // Names unknown to the (uncompiled) syntax are not qualified, dotted or not.
    EXPECT_EQ(project.qualifiedName("Mod.T", true), QString());
    EXPECT_EQ(project.qualifiedName("T", true), QString());
    EXPECT_EQ(project.findTypeDefinition("T", nullptr), nullptr);
    EXPECT_FALSE(project.canIdentifyPdu());
    EXPECT_EQ(Asn1Project::allEncodingRuleOptions(), QString("-ber -der -per -uper -cer -xer -cxer -exer "));
}
