// The project tree model with Qt's model tester attached: sorted insertion, the directory
// chains and batched changes of generated files, project type changes, the item chosen after a
// removal, the common ancestor, the drag payload byte for byte, drops, and refused removals.
#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>

#include "ide/app/tree_item.h"
#include "ide/wizards/directory_tree_item.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/wizards/tests/wizard_test_support.h"

namespace {

QStringList childTexts(const TreeItem* group) {
    QStringList texts;
    for (const TreeItem* child : group->children())
        texts << child->text(0);
    return texts;
}

ColumnLayout filesLayout() {
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo(QStringLiteral("Files"), QString(), true, false));
    layout.dropActions = Qt::MoveAction;
    layout.mimeTypes = QStringList{QStringLiteral("quillet/asn1file")};
    return layout;
}

class ProjectTreeModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        model = std::make_unique<ProjectTreeModel>(filesLayout());
        tester = std::make_unique<QAbstractItemModelTester>(model.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        pane = std::make_unique<ProjectPane>();
        pane->setModel(model.get());
        host.pane = pane.get();
    }
    void TearDown() override {
        pane.reset();
        tester.reset();
        model.reset();
    }

    QModelIndex indexOf(TreeItem* item) { return model->indexOf(item, 0); }

    wizardsTest::FakeWindow window;
    wizardsTest::FakeHost host;
    std::unique_ptr<ProjectTreeModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<ProjectPane> pane;
};

EncodingFile* newEncoding(Asn1Project* project, const QString& path) {
    return new EncodingFile(project, path, 0, 0, QStringLiteral("P"), QByteArray(),
                            EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
}

TEST_F(ProjectTreeModelTest, EncodingsStaySortedWithoutRegardToCaseAndUserFilesGoInCaseSensitively) {
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem* item = model->addProject(plain.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(childTexts(item->encodingFolder()), QStringList({"b.ber", "C.ber"}));
    // Something selected before the insertion: the encoding's insertion clears it.
    pane->selectionModel()->select(indexOf(item->asn1Folder()), QItemSelectionModel::Select);
    ASSERT_EQ(pane->selectedItems().size(), 1);
    // A row held across the insertion follows its file to the row the sorting gives it.
    const QPersistentModelIndex held = indexOf(item->encodingFolder()->child(0));
    plain->addProjectItem(newEncoding(plain.get(), plain->folder() + "/a.ber"), true, false);
    EXPECT_EQ(childTexts(item->encodingFolder()), QStringList({"a.ber", "b.ber", "C.ber"}));
    EXPECT_EQ(held.row(), 1);
    EXPECT_EQ(model->itemFromIndex(held)->text(0), QString("b.ber"));
    EXPECT_TRUE(pane->selectionModel()->selectedIndexes().isEmpty());
    EXPECT_TRUE(pane->selectedItems().isEmpty());
    EXPECT_TRUE(pane->isExpanded(indexOf(item->encodingFolder())));
    plain->addProjectItem(newEncoding(plain.get(), plain->folder() + "/B2.ber"), true, true);
    EXPECT_EQ(childTexts(item->encodingFolder()), QStringList({"a.ber", "b.ber", "B2.ber", "C.ber"}));
    EXPECT_EQ(model->itemFromIndex(pane->currentIndex())->text(0), QString("B2.ber"));

    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* cItem = model->addProject(c.get());
    c->addProjectItem(new UserFile(c.get(), c->folder() + "/b.txt"), true, false);
    c->addProjectItem(new UserFile(c.get(), c->folder() + "/sub/B.txt"), true, false);
    EXPECT_EQ(childTexts(cItem->userFolder()), QStringList({"B.txt", "b.txt", "notes.txt"}));
    // A project without a tool chain has no User Files folder: its user files add nothing.
    const int rows = model->rowCount(indexOf(item));
    plain->addProjectItem(new UserFile(plain.get(), plain->folder() + "/u.txt"), true, false);
    EXPECT_EQ(model->rowCount(indexOf(item)), rows);
    EXPECT_EQ(model->findDocumentItem(c->userFiles().first())->text(0), c->userFiles().first()->fileName());
    EXPECT_EQ(model->findProjectItem(c.get()), cItem);
    EXPECT_EQ(model->findDocumentItem(nullptr), nullptr);

    // A removed ASN.1 file leaves the tree.
    Document* first = plain->asn1Files().first();
    ASSERT_TRUE(plain->removeProjectItem(first, true));
    emit plain->projectItemRemoved(first);
    EXPECT_EQ(item->asn1Folder()->childCount(), 0);

}

TEST_F(ProjectTreeModelTest, GeneratedJavaFilesStandInDirectoryChainsAndAppearWhenCommitted) {
    auto java = wizardsTest::loadFixture(QStringLiteral("javaproject"));
    ProjectTreeItem* item = model->addProject(java.get());
    FolderTreeItem* generated = item->generatedFolder();
    auto* deep = new GeneratedFile(java.get(), java->folder() + "/com/x/Y.java");
    java->addProjectItem(deep, true, false);
    // The directories are rows at once; the file waits for the commit.
    ASSERT_EQ(model->rowCount(indexOf(generated)), 1);
    auto* com = dynamic_cast<DirectoryTreeItem*>(generated->child(0));
    ASSERT_NE(com, nullptr);
    EXPECT_EQ(com->text(0), QString("com"));
    auto* x = dynamic_cast<DirectoryTreeItem*>(com->child(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->text(0), QString("x"));
    EXPECT_EQ(x->dir(), QDir(java->folder() + "/com/x"));
    EXPECT_EQ(model->rowCount(indexOf(x)), 0);

    auto* outside = new GeneratedFile(java.get(), quilletTest::testFolder() + "/elsewhere/Z.java");
    java->addProjectItem(outside, true, false);
    auto* aside = new GeneratedFile(java.get(), java->folder() + "/com/A.java");
    java->addProjectItem(aside, true, false);
    EXPECT_EQ(model->rowCount(indexOf(generated)), 1);
    model->commitGeneratedFiles(java.get(), nullptr, nullptr);
    EXPECT_EQ(childTexts(x), QStringList({"Y.java"}));
    EXPECT_EQ(childTexts(com), QStringList({"x", "A.java"}));
    EXPECT_EQ(childTexts(generated), QStringList({"com", "Z.java"}));

    // The last file of x goes: x goes with it, and leaves the selection and the current item.
    TreeItem* file = x->child(0);
    ASSERT_TRUE(java->removeProjectItem(deep, true));
    model->removeItem(file, true, true);  // the item takes the document with it
    QSet<TreeItem*> selection{file, x, com};
    TreeItem* current = x;
    model->commitGeneratedFiles(java.get(), &selection, &current);
    EXPECT_EQ(childTexts(com), QStringList({"A.java"}));
    EXPECT_EQ(selection, QSet<TreeItem*>({com}));
    EXPECT_EQ(current, nullptr);
}

TEST_F(ProjectTreeModelTest, SavingAsAnotherProjectTypeRemovesAndRestoresTheToolChainFolders) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    ASSERT_EQ(model->rowCount(indexOf(item)), 4);
    c->setProductType(ProductNone);
    model->updateProject(c.get());
    EXPECT_EQ(model->rowCount(indexOf(item)), 2);
    EXPECT_EQ(item->generatedFolder(), nullptr);
    EXPECT_EQ(item->userFolder(), nullptr);
    c->setProductType(ProductCpp);
    model->updateProject(c.get());
    ASSERT_EQ(model->rowCount(indexOf(item)), 4);
    EXPECT_EQ(model->index(2, 0, indexOf(item)).data().toString(), QString("Generated Files"));
    EXPECT_EQ(model->index(3, 0, indexOf(item)).data().toString(), QString("User Files"));
    EXPECT_EQ(item->generatedFolder()->row(), 2);
    EXPECT_EQ(item->userFolder()->row(), 3);
    // A change of the generated files' state repaints the folder (overlay and tool tip).
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    model->updateGeneratedFolder(c.get());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), indexOf(item->generatedFolder()));
    // The name follows the project file.
    c->setFileName(c->folder() + "/renamed.qlproj");
    model->updateProject(c.get());
    EXPECT_EQ(indexOf(item).data().toString(), QString("renamed"));
}

TEST_F(ProjectTreeModelTest, TheItemSelectedAfterARemovalAndTheCommonAncestor) {
    auto first = wizardsTest::loadFixture(QStringLiteral("cproject"));
    auto second = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem* one = model->addProject(first.get());
    ProjectTreeItem* two = model->addProject(second.get());
    FolderTreeItem* asn1 = one->asn1Folder();
    TreeItem* a = asn1->child(0);
    TreeItem* b = asn1->child(1);
    struct Case {
        const char* name;
        QList<TreeItem*> removed;
        TreeItem* expected;
    };
    const Case cases[] = {
        {"first project", {one}, two},
        {"second project", {two}, one},
        {"both projects", {two, one}, nullptr},
        {"second file", {b}, a},
        {"first file", {a}, asn1},
        {"first and second file", {b, a}, asn1},
        {"a folder", {one->encodingFolder()}, one->encodingFolder()},
        {"file and its project", {a, one}, two},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model->itemToSelectAfterRemoval(c.removed), c.expected) << c.name;
    EXPECT_EQ(model->topmostItem({b, two, a}), a);
    EXPECT_EQ(model->topmostItem({}), nullptr);

    EXPECT_EQ(model->commonAncestor({a, b}), asn1);
    EXPECT_EQ(model->commonAncestor({a, one->encodingFolder()->child(0)}), one);
    EXPECT_EQ(model->commonAncestor({a}), a);
    EXPECT_EQ(model->commonAncestor({a, two->asn1Folder()}), model->rootItem());
    EXPECT_EQ(model->commonAncestor({}), nullptr);

    // The only project goes: nothing is left to select.
    model->removeProject(second.get());
    EXPECT_EQ(model->itemToSelectAfterRemoval({one}), nullptr);
    EXPECT_EQ(model->findProjectItem(second.get()), nullptr);
}

// A QString as the stream writes it: the length in bytes, then the UTF-16 code units, all
// big-endian; worked out here byte by byte.
QByteArray streamedString(const char* ascii) {
    const QByteArray text(ascii);
    const quint32 bytes = quint32(text.size()) * 2;
    QByteArray out;
    out.append(char(bytes >> 24)).append(char(bytes >> 16)).append(char(bytes >> 8)).append(char(bytes));
    for (char c : text)
        out.append('\0').append(c);
    return out;
}

QByteArray streamedInt(qint32 value) {
    QByteArray out;
    out.append(char(value >> 24)).append(char(value >> 16)).append(char(value >> 8)).append(char(value));
    return out;
}

TEST_F(ProjectTreeModelTest, TheDragPayloadHoldsRowAndTextsBigEndianAndOnlyOwnDataReordersAsn1Files) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    auto other = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem* item = model->addProject(c.get());
    ProjectTreeItem* otherItem = model->addProject(other.get());
    FolderTreeItem* asn1 = item->asn1Folder();
    const QModelIndex folder = indexOf(asn1);
    std::unique_ptr<QMimeData> data(model->mimeData({model->index(2, 0, folder), QModelIndex(), model->index(0, 0, folder)}));
    const QByteArray expected = streamedInt(2) + streamedString("c.asn") + streamedString("c.asn") + streamedInt(0) +
                                streamedString("a.asn") + streamedString("a.asn");
    EXPECT_EQ(data->data("quillet/asn1file").toHex(), expected.toHex());
    EXPECT_EQ(model->mimeTypes(), QStringList({"quillet/asn1file"}));

    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::IgnoreAction, -1, 0, folder));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 1, folder));
    QMimeData text;
    text.setText("a.asn");
    EXPECT_FALSE(model->dropMimeData(&text, Qt::MoveAction, -1, 0, folder));
    // The same bytes from elsewhere (another process, a pasted drag) are refused.
    QMimeData foreign;
    foreign.setData("quillet/asn1file", data->data("quillet/asn1file"));
    EXPECT_FALSE(model->dropMimeData(&foreign, Qt::MoveAction, -1, 0, folder));
    // Not onto another project's folder, nor onto the Encodings folder.
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf(otherItem->asn1Folder())));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, indexOf(item->encodingFolder())));
    EXPECT_EQ(childTexts(asn1), QStringList({"a.asn", "b.asn", "c.asn"}));

    // c.asn and a.asn dropped onto the end of the folder: b.asn first, then the dragged files in drag order.
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, folder));
    EXPECT_EQ(childTexts(asn1), QStringList({"b.asn", "c.asn", "a.asn"}));
    QStringList projectOrder;
    for (Document* doc : c->asn1Files())
        projectOrder << doc->fileName();
    EXPECT_EQ(projectOrder, QStringList({"b.asn", "c.asn", "a.asn"}));
    // The same data again names rows that no longer hold those files: refused.
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, 0, folder));
    // a.asn dropped onto b.asn: it goes before it.
    std::unique_ptr<QMimeData> single(model->mimeData({model->index(2, 0, folder)}));
    ASSERT_TRUE(model->dropMimeData(single.get(), Qt::MoveAction, -1, 0, model->index(0, 0, folder)));
    EXPECT_EQ(childTexts(asn1), QStringList({"a.asn", "b.asn", "c.asn"}));
    EXPECT_TRUE(model->flags(model->index(0, 0, folder)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model->flags(folder) & Qt::ItemIsDropEnabled);
    EXPECT_FALSE(model->flags(folder) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model->flags(indexOf(item->encodingFolder())) & Qt::ItemIsDropEnabled);
    EXPECT_EQ(model->flags(QModelIndex()), Qt::ItemFlags());
}

TEST_F(ProjectTreeModelTest, ARemovalOutsideTheChildrenChangesNothingAndTellsNothing) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    const QModelIndex folder = indexOf(item->asn1Folder());
    QSignalSpy aboutToRemove(model.get(), &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy removed(model.get(), &QAbstractItemModel::rowsRemoved);
    struct Case {
        int row;
        int count;
    };
    for (const Case& range : {Case{3, 1}, Case{2, 2}, Case{-1, 1}, Case{0, 0}, Case{0, 4}}) {
        EXPECT_FALSE(model->removeRows(range.row, range.count, folder)) << range.row << "," << range.count;
    }
    EXPECT_EQ(aboutToRemove.count(), 0);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(model->rowCount(folder), 3);

    TreeItem* last = item->asn1Folder()->child(2);
    EXPECT_TRUE(model->removeRows(2, 1, folder));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model->rowCount(folder), 2);
    delete last;  // detached, not deleted
}

}  // namespace
