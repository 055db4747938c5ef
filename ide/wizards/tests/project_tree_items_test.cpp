// The items of the project tree over fixture projects: the folders a project type gets, the
// overlay and tool tip of out-of-date generated files, the tool tips of encodings, user files and
// directories, the action lists, and the file-kind table.
#include <QFile>
#include <QImage>

#include "ide/app/tree_item.h"
#include "ide/wizards/directory_tree_item.h"
#include "ide/wizards/file_kind.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/tests/wizard_test_support.h"

using wizardsTest::textsOf;

namespace {

class ProjectTreeItemsTest : public ::testing::Test {
protected:
    void SetUp() override { quilletTest::ensureApplication(); }

    wizardsTest::FakeWindow window;
};

QImage imageOf(const QIcon& icon) { return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32); }

EncodingFile* newEncoding(Asn1Project* project, const QString& path, int flags, int rule) {
    return new EncodingFile(project, path, flags, rule, QStringLiteral("Mod.T"), QByteArray(),
                            EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
}

TEST_F(ProjectTreeItemsTest, AProjectWithoutToolChainHasTwoFoldersAndNoToolChainActions) {
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem item(plain->projectName(), plain.get(), nullptr);
    ASSERT_EQ(item.childCount(), 2);
    EXPECT_EQ(item.child(0)->text(0), QString("ASN.1 Files"));
    EXPECT_EQ(item.child(1)->text(0), QString("Encodings"));
    EXPECT_EQ(item.child(0)->childCount(), 1);
    EXPECT_EQ(item.child(1)->childCount(), 2);
    EXPECT_EQ(item.generatedFolder(), nullptr);
    EXPECT_EQ(item.userFolder(), nullptr);
    EXPECT_EQ(item.text(1), QString("plain"));
    EXPECT_EQ(item.child(0)->text(1), QString());
    EXPECT_EQ(item.child(0)->child(0)->text(1), QString());
    EXPECT_EQ(textsOf(item.contextActions()),
              QStringList({"Add File...", "Compile", "Test All Value References", "-", "Save As...",
                           "Export Project To...", "-", "Close Project", "-", "Settings..."}));

    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem cItem(c->projectName(), c.get(), nullptr);
    ASSERT_EQ(cItem.childCount(), 4);
    EXPECT_EQ(cItem.child(2)->text(0), QString("Generated Files"));
    EXPECT_EQ(cItem.child(3)->text(0), QString("User Files"));
    EXPECT_EQ(cItem.child(3)->childCount(), 1);
    // The generated files come through the model, not the constructor.
    EXPECT_EQ(cItem.child(2)->childCount(), 0);
    EXPECT_TRUE(textsOf(cItem.contextActions()).contains("Compile without Generating Files"));
    EXPECT_TRUE(cItem.toolTip().endsWith("cproject.qlproj\nProject type: Tessal C")) << cItem.toolTip().toStdString();
    wizardsTest::setRad1aviv(*c, QStringLiteral("linux.dir"), QStringLiteral("Linux x86_64"));
    EXPECT_TRUE(cItem.toolTip().endsWith("\nProject type: Tessal C\nTarget platform: Linux x86_64"));
    EXPECT_EQ(cItem.folderFor(c->asn1Files().first()), cItem.asn1Folder());
    EXPECT_EQ(cItem.folderFor(c->generatedFiles().first()), cItem.generatedFolder());
    EXPECT_EQ(cItem.folderFor(nullptr), nullptr);
}

TEST_F(ProjectTreeItemsTest, OutOfDateGeneratedFilesShowTheWarningOverlayAndTheCompileShortcut) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem item(c->projectName(), c.get(), nullptr);
    FolderTreeItem* generated = item.generatedFolder();
    const QImage plainFolder = imageOf(item.userFolder()->icon());
    // out/a.c does not exist: the generated files are out of date.
    EXPECT_EQ(generated->toolTip(), QString("Files are out of date; press F7 to recompile"));
    EXPECT_NE(imageOf(generated->icon()), plainFolder);
    c->setSampleCodeGenerated(true);
    EXPECT_EQ(generated->toolTip(), QString("Files are out of date; press Ctrl+F7 to recompile"));
    c->setSampleCodeGenerated(false);

    QDir().mkpath(c->folder() + "/out");
    QFile file(c->generatedFiles().first()->filePath().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(generated->toolTip(), QString());
    EXPECT_EQ(imageOf(generated->icon()), plainFolder);
    EXPECT_EQ(item.asn1Folder()->toolTip(), QString());
}

TEST_F(ProjectTreeItemsTest, FileToolTipsTellSizeFormatAndWhetherTheFileIsThere) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    const QString folder = c->folder();
    ProjectTreeItem item(c->projectName(), c.get(), nullptr);
    FolderTreeItem* encodings = item.encodingFolder();
    ASSERT_EQ(encodings->childCount(), 2);
    EXPECT_EQ(encodings->child(0)->toolTip(),
              folder + "/empty.ber\nPDU type: P\nEncoding rules: BER (Binary)\nSize: 0 bytes");
    EXPECT_EQ(encodings->child(1)->toolTip(), folder + "/gone.per (not found)\nPDU type: Mod.T\nEncoding rules: "
                                                       "Aligned PER (Binary)");

    struct Case {
        const char* path;
        int flags;
        int rule;
        const char* tail;
    };
    const Case cases[] = {
        {"new.ber", 0, 0, " (not saved)\nPDU type: Mod.T\nEncoding rules: BER (Binary)"},
        {"new.txt", 2, 0, " (not saved)\nPDU type: Mod.T\nEncoding rules: BER (Hex)"},
        {"rows.csv", 0x30, 10, " (not saved)\nPDU type: Mod.T\nEncoding rules: CSV (UTF-8)"},
        {"rows2.csv", 0x22, 10, " (not saved)\nPDU type: Mod.T\nEncoding rules: CSV (Text)"},
        {"rows3.csv", 0x20, 10, " (not saved)\nPDU type: Mod.T\nEncoding rules: CSV"},
        {"value.txt", 6, 11, " (not saved)\nPDU type: Mod.T\nEncoding rules: ASN.1 Value Notation"},
        {"doc.xer", 10, 7, " (not saved)\nPDU type: Mod.T\nEncoding rules: XER"},
    };
    const QImage plainIcon = imageOf(encodings->child(1)->icon());
    for (const Case& c2 : cases) {
        std::unique_ptr<EncodingFile> doc(newEncoding(c.get(), c2.path, c2.flags, c2.rule));
        EncodingFileTreeItem fileItem(doc.get(), nullptr);
        EXPECT_EQ(fileItem.toolTip(), doc->filePath().filePath() + c2.tail) << c2.path;
        // Never saved: the exclamation mark is painted over the encoding icon.
        EXPECT_NE(imageOf(fileItem.icon()), plainIcon) << c2.path;
    }
    EXPECT_EQ(imageOf(encodings->child(0)->icon()), plainIcon);

    FolderTreeItem* users = item.userFolder();
    EXPECT_EQ(users->child(0)->toolTip(), folder + "/notes.txt");
    QFile::remove(folder + "/notes.txt");
    EXPECT_EQ(users->child(0)->toolTip(), folder + "/notes.txt (not found)");
    EXPECT_EQ(item.asn1Folder()->child(0)->toolTip(), folder + "/a.asn");

    DirectoryTreeItem there(QDir(folder), nullptr);
    DirectoryTreeItem missing(QDir(folder + "/com"), nullptr);
    EXPECT_EQ(there.toolTip(), folder);
    EXPECT_EQ(missing.toolTip(), folder + "/com (not found)");
    EXPECT_EQ(missing.text(0), QString("com"));
    EXPECT_EQ(missing.text(1), QString());
}

TEST_F(ProjectTreeItemsTest, FolderActionsFollowTheKindAndEndWithClear) {
    struct Case {
        FileKind kind;
        QStringList actions;
    };
    const Case cases[] = {
        {Asn1, {"&New", "Import from .doc...", "Add File...", "Clear"}},
        {Encoding, {"&New...", "Add File...", "Clear"}},
        {Generated, {"Compile", "Clear"}},
        {User, {"Add File...", "Clear"}},
        {Other, {"Add File...", "Clear"}},
    };
    for (const Case& c : cases) {
        FolderTreeItem folder(c.kind, nullptr, false);
        EXPECT_EQ(textsOf(folder.contextActions()), c.actions) << int(c.kind);
        EXPECT_FALSE(folder.isDropEnabled());
    }
    EXPECT_EQ(FolderTreeItem(Other, nullptr, false).text(0), QString("Other files"));
    EXPECT_EQ(FolderTreeItem(FileKind(7), nullptr, false).text(0), QString());
    DirectoryTreeItem directory(QDir("/tmp"), nullptr);
    EXPECT_EQ(textsOf(directory.contextActions()), QStringList({"Compile"}));

    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem item(c->projectName(), c.get(), nullptr);
    EXPECT_TRUE(item.asn1Folder()->isDropEnabled());
    EXPECT_FALSE(item.encodingFolder()->isDropEnabled());
    TreeItem* file = item.asn1Folder()->child(0);
    EXPECT_TRUE(file->isDragEnabled());
    EXPECT_TRUE(file->isDropEnabled());
    EXPECT_FALSE(item.isDragEnabled());
    EXPECT_EQ(documentOfItem(file), c->asn1Files().first());
    EXPECT_EQ(documentOfItem(item.asn1Folder()), nullptr);
}

TEST(FileKindTest, TheTableGivesNamesExtensionsAndIcons) {
    quilletTest::ensureApplication();
    EXPECT_EQ(fileKindExtensions(User, ProductJava), QStringList({"java", "jar"}));
    EXPECT_EQ(fileKindExtensions(User, ProductNone), QStringList());
    EXPECT_EQ(fileKindExtensions(User, ProductC), QStringList({"c", "h", "cpp", "cxx", "hpp", "hxx", "lib"}));
    EXPECT_EQ(fileKindExtensions(User, ProductCsharp), QStringList({"cs"}));
    EXPECT_EQ(fileKindExtensions(Encoding, ProductNone),
              QStringList({"ber", "der", "per", "uper", "cer", "oer", "coer", "xer", "cxer", "exer", "csv", "txt"}));
    EXPECT_EQ(fileKindExtensions(Asn1, ProductC), QStringList({"asn"}));
    EXPECT_EQ(fileKindExtensions(Generated, ProductC), QStringList());
    EXPECT_EQ(fileKindName(Encoding), QString("ASN.1 Encodings"));
    EXPECT_EQ(fileKindName(Other), QString("All Files"));
    EXPECT_TRUE(fileKindIcon(Generated).isNull());
    EXPECT_TRUE(fileKindIcon(Other).isNull());
    EXPECT_FALSE(fileKindIcon(Asn1).isNull());
    EXPECT_FALSE(fileKindIcon(User).isNull());

    // The overlay keeps the base's size and paints over it from the top-left corner.
    QPixmap base(8, 8);
    base.fill(Qt::white);
    QPixmap top(2, 2);
    top.fill(Qt::red);
    const QImage result = overlayIcon(base, top).pixmap(8, 8).toImage();
    EXPECT_EQ(result.size(), QSize(8, 8));
    EXPECT_EQ(QColor(result.pixel(1, 1)), QColor(Qt::red));
    EXPECT_EQ(QColor(result.pixel(5, 5)), QColor(Qt::white));
}

}  // namespace

namespace {

// The file items serve their documents' lists: the rule picks the hexadecimal or the text view
// and drops Decode to Trace for value notation; sample code adds Copy to User Files...; a library
// among the user files cannot be edited.
TEST_F(ProjectTreeItemsTest, FileItemsOfferTheirDocumentsActions) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    const QString dir = c->folder();
    struct EncodingCase {
        int rule;
        QStringList actions;
    };
    const QStringList tail = {"Save As...", "-", "Remove", "-", "Properties"};
    const EncodingCase encodings[] = {
        {0, QStringList({"Edit", "Edit as Hex", "Decode to Trace", "Print to Trace"}) + tail},
        {6, QStringList({"Edit", "Edit as Hex", "Decode to Trace", "Print to Trace"}) + tail},
        {7, QStringList({"Edit", "Edit as Text", "Decode to Trace", "Print to Trace"}) + tail},
        {10, QStringList({"Edit", "Edit as Text", "Decode to Trace", "Print to Trace"}) + tail},
        {11, QStringList({"Edit", "Edit as Text", "Print to Trace"}) + tail},
    };
    for (const EncodingCase& e : encodings) {
        std::unique_ptr<EncodingFile> file(newEncoding(c.get(), dir + "/m.bin", 0, e.rule));
        EncodingFileTreeItem item(file.get(), nullptr);
        EXPECT_EQ(textsOf(item.contextActions()), e.actions) << e.rule;
    }

    GeneratedFile plainFile(c.get(), dir + "/out/x.c");
    GeneratedFile sampleFile(c.get(), dir + "/out/samplecode/s.c");
    EXPECT_EQ(textsOf(GeneratedFileTreeItem(&plainFile, nullptr).contextActions()),
              QStringList({"View", "Open in External Editor", "-", "Compile"}));
    EXPECT_EQ(textsOf(GeneratedFileTreeItem(&sampleFile, nullptr).contextActions()),
              QStringList({"View", "Open in External Editor", "Copy to User Files...", "-", "Compile"}));

    struct UserCase {
        const char* name;
        QStringList actions;
    };
    const UserCase users[] = {
        {"notes.txt", {"Edit", "Open in External Editor", "Save As...", "-", "Remove"}},
        {"x.lib", {"Save As...", "-", "Remove"}},
        {"x.jar", {"Save As...", "-", "Remove"}},
        {"x.LIB", {"Edit", "Open in External Editor", "Save As...", "-", "Remove"}},  // case counts
    };
    for (const UserCase& u : users) {
        UserFile file(c.get(), dir + "/" + u.name);
        EXPECT_EQ(textsOf(UserFileTreeItem(&file, nullptr).contextActions()), u.actions) << u.name;
    }
    // Each list has separators of its own.
    std::unique_ptr<EncodingFile> file(newEncoding(c.get(), dir + "/m.ber", 0, 0));
    EncodingFileTreeItem item(file.get(), nullptr);
    const QList<QAction*> first = item.contextActions();
    const QList<QAction*> second = item.contextActions();
    EXPECT_NE(first.at(5), second.at(5));
    EXPECT_TRUE(first.at(5)->isSeparator());
}

}  // namespace
