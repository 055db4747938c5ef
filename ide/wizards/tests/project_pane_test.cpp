// The project pane driven with QTest: the context menus for no, one and several selected items
// (common actions, "Remove" alone, the default action, the "Compare to" submenu, the hint on
// unsaved documents), the active project, Delete, Enter and double click, the expansion of an
// emptied folder, and a screenshot of two expanded fixture projects.
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ide/app/tree_item.h"
#include "ide/wizards/file_tree_items.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_tree_item.h"
#include "ide/wizards/project_tree_model.h"
#include "ide/wizards/rich_text_delegate.h"
#include "ide/wizards/tests/wizard_test_support.h"

using wizardsTest::textsOf;

namespace {

EncodingFile* newEncoding(Asn1Project* project, const QString& path, int rule, const QString& pdu = "Mod.T") {
    return new EncodingFile(project, path, 0, rule, pdu, QByteArray(), EncodingFile::EncodingFileOptions(),
                            EncodingFile::SaveOptions());
}

QStringList childTextsOf(const TreeItem* group) {
    QStringList texts;
    for (const TreeItem* child : group->children())
        texts << child->text(0);
    return texts;
}

// What one run of the context menu showed.
struct ShownMenu {
    bool shown = false;
    QStringList texts;
    QString helpUrl;
    QString defaultText;
    QStringList disabledTips;
    QString status;
    bool openWhileShown = false;
};

class ProjectPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        PromptService::setScripted(true);
        PromptService::clear();
        ColumnLayout layout;
        layout.columns.insert(0, ColumnInfo(QStringLiteral("Files"), QString(), true, false));
        layout.dropActions = Qt::MoveAction;
        model = std::make_unique<ProjectTreeModel>(layout);
        pane = std::make_unique<ProjectPane>();
        pane->setModel(model.get());
        pane->setItemDelegate(new RichTextDelegate(pane.get()));
        pane->resize(360, 420);
        host.pane = pane.get();
        QObject::connect(pane.get(), &ProjectPane::contextMenuAboutToShow, [this](QMenu* menu) {
            last.shown = true;
            for (QAction* action : menu->actions())
                last.texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
            last.helpUrl = menu->property("HelpUrl").toString();
            last.defaultText = menu->defaultAction() != nullptr ? menu->defaultAction()->text() : QString();
            for (QAction* action : menu->actions())
                if (!action->isEnabled() && !action->isSeparator())
                    last.disabledTips << action->statusTip();
            last.status = window.status;
            last.openWhileShown = pane->isContextMenuOpen();
            QMetaObject::invokeMethod(menu, "close", Qt::QueuedConnection);
        });
    }
    void TearDown() override {
        pane.reset();
        model.reset();
        PromptService::setScripted(false);
    }

    // Sends a context-menu event at the point of the viewport and returns what the menu showed.
    ShownMenu rightClick(const QPoint& at) {
        last = ShownMenu();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, pane->viewport()->mapToGlobal(at));
        QApplication::sendEvent(pane->viewport(), &event);
        return last;
    }
    ShownMenu rightClickOn(TreeItem* item) { return rightClick(pane->visualRect(indexOf(item)).center()); }
    QModelIndex indexOf(TreeItem* item) { return model->indexOf(item, 0); }
    void select(const QList<TreeItem*>& items) {
        pane->selectionModel()->clearSelection();
        for (TreeItem* item : items)
            pane->selectionModel()->select(indexOf(item), QItemSelectionModel::Select);
        if (!items.isEmpty())
            pane->selectionModel()->setCurrentIndex(indexOf(items.first()), QItemSelectionModel::NoUpdate);
    }

    wizardsTest::FakeWindow window;
    wizardsTest::FakeHost host;
    std::unique_ptr<ProjectTreeModel> model;
    std::unique_ptr<ProjectPane> pane;
    ShownMenu last;
};

TEST_F(ProjectPaneTest, WithoutProjectsOrSelectionTheMenuOffersNewAndOpenProject) {
    pane->show();
    const ShownMenu empty = rightClick(QPoint(40, 40));
    EXPECT_TRUE(empty.shown);
    EXPECT_EQ(empty.texts, QStringList({"&New Project...", "&Open Project..."}));
    EXPECT_EQ(empty.helpUrl, QString("Reference.html#Project_operations"));
    EXPECT_TRUE(empty.openWhileShown);
    EXPECT_FALSE(pane->isContextMenuOpen());

    // A right click into empty space below the rows first clears the selection.
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem* item = model->addProject(plain.get());
    pane->expandAll();
    select({item->asn1Folder()->child(0)});
    ASSERT_EQ(pane->selectedDocuments().size(), 1);
    const QPoint below(40, pane->viewport()->height() - 5);
    ASSERT_FALSE(pane->indexAt(below).isValid());
    QTest::mousePress(pane->viewport(), Qt::RightButton, Qt::NoModifier, below);
    QTest::mouseRelease(pane->viewport(), Qt::RightButton, Qt::NoModifier, below);
    EXPECT_TRUE(pane->selectedItems().isEmpty());
    EXPECT_TRUE(pane->selectedDocuments().isEmpty());
    EXPECT_FALSE(pane->currentIndex().isValid());
    EXPECT_EQ(rightClick(below).texts, QStringList({"&New Project...", "&Open Project..."}));
}

TEST_F(ProjectPaneTest, SeveralSelectedItemsShareTheirCommonEnabledActions) {
    auto one = wizardsTest::loadFixture(QStringLiteral("cproject"));
    auto two = wizardsTest::loadFixture(QStringLiteral("plain"));
    auto three = wizardsTest::loadFixture(QStringLiteral("javaproject"));
    ProjectTreeItem* first = model->addProject(one.get());
    ProjectTreeItem* second = model->addProject(two.get());
    ProjectTreeItem* third = model->addProject(three.get());
    pane->show();
    pane->expandAll();

    select({first, second, third});
    EXPECT_EQ(pane->selectedProjects().size(), 3);
    EXPECT_EQ(rightClickOn(first).texts, QStringList({"Remove"}));
    EXPECT_TRUE(last.helpUrl.isEmpty());

    select({first->encodingFolder()});
    const ShownMenu folderMenu = rightClickOn(first->encodingFolder());
    EXPECT_EQ(folderMenu.texts, QStringList({"&New...", "Add File...", "Clear"}));
    EXPECT_EQ(folderMenu.helpUrl, QString("Reference.html#Folder_operations"));
    EXPECT_TRUE(folderMenu.defaultText.isEmpty());  // no default action on a group row

    // A project and a folder of another project: no "Add File...".
    select({first, second->encodingFolder()});
    QString help;
    QAction* defaultAction = nullptr;
    EXPECT_FALSE(textsOf(pane->contextMenuActions(&help, &defaultAction)).contains("Add File..."));
    EXPECT_FALSE(textsOf(pane->contextMenuActions(&help, &defaultAction)).isEmpty());

    // Two ASN.1 files of one folder: their common enabled actions, without separators.
    window.actions.value(46)->setEnabled(false);
    select({first->asn1Folder()->child(0), first->asn1Folder()->child(1)});
    EXPECT_EQ(rightClickOn(first->asn1Folder()->child(0)).texts,
              QStringList({"Edit", "Move Down", "Save As...", "Remove"}));
    EXPECT_TRUE(last.defaultText.isEmpty());

    // Two generated files whose common actions are all disabled: no menu at all.
    auto* gen1 = new GeneratedFile(one.get(), one->folder() + "/out/x.c");
    auto* gen2 = new GeneratedFile(one.get(), one->folder() + "/out/y.c");
    one->addProjectItem(gen1, true, false);
    one->addProjectItem(gen2, true, false);
    model->commitGeneratedFiles(one.get(), nullptr, nullptr);
    FolderTreeItem* generated = first->generatedFolder();
    ASSERT_EQ(generated->childCount(), 2);
    for (int id : {41, 45, 32})
        window.actions.value(id)->setEnabled(false);
    pane->expandAll();
    select({generated->child(0), generated->child(1)});
    EXPECT_FALSE(rightClickOn(generated->child(0)).shown);
    // One of them alone still has its own list, "View" being the default when it is enabled.
    window.actions.value(41)->setEnabled(true);
    select({generated->child(0)});
    const ShownMenu single = rightClickOn(generated->child(0));
    EXPECT_EQ(single.defaultText, QString("View"));
    EXPECT_EQ(single.helpUrl, QString("Reference.html#Operations_for_files_in_Generated_Files_folder:"));
}

TEST_F(ProjectPaneTest, AnEncodingFileMenuHasCompareToBelowEditAsHexAndEditInBold) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/a.ber", 0), true, false);
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/a.xer", 7), true, false);
    pane->show();
    pane->expandAll();
    FolderTreeItem* encodings = item->encodingFolder();
    ASSERT_EQ(childTextsOf(encodings), QStringList({"a.ber", "a.xer", "empty.ber", "gone.per"}));

    select({encodings->child(0)});
    ShownMenu menu = rightClickOn(encodings->child(0));
    EXPECT_EQ(menu.texts, QStringList({"Edit", "Edit as Hex", "Compare to", "Decode to Trace", "Print to Trace",
                                       "Save As...", "-", "Remove", "-", "Properties"}));
    EXPECT_EQ(menu.defaultText, QString("Edit"));
    EXPECT_EQ(menu.helpUrl, QString("Reference.html#Operations_for_files_in_Encodings_folder"));

    select({encodings->child(1)});
    menu = rightClickOn(encodings->child(1));
    EXPECT_EQ(menu.texts.mid(0, 3), QStringList({"Edit", "Edit as Text", "Compare to"}));

    // With "Edit" disabled the default is the next enabled entry, never "Remove".
    window.actions.value(40)->setEnabled(false);
    EXPECT_EQ(rightClickOn(encodings->child(1)).defaultText, QString("Edit as Text"));
}

TEST_F(ProjectPaneTest, CompareToListsTheOtherEncodingsOfThePduTypeOrOfNone) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    model->addProject(c.get());
    // Besides the fixture's empty.ber (PDU P) and gone.per (Mod.T): one of no PDU type, one of
    // another, one never saved and one of Mod.T.
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/a.ber", 0), true, false);
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/any.xer", 7, QString()), true, false);
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/other.ber", 0, "Mod.U"), true, false);
    c->addProjectItem(newEncoding(c.get(), QStringLiteral("new.ber"), 0), true, false);
    c->addProjectItem(newEncoding(c.get(), c->folder() + "/same.oer", 5), true, false);
    pane->show();
    pane->expandAll();
    TreeItem* a = model->findDocumentItem(c->findDocument(c->folder() + "/a.ber", false, true));
    ASSERT_NE(a, nullptr);
    // A stale entry of an earlier menu goes.
    host.compareTo->addAction(new QAction("stale", host.compareTo.get()));
    host.compared = c->folder() + "/same.oer";
    select({a});
    const ShownMenu menu = rightClickOn(a);
    EXPECT_EQ(menu.texts.mid(0, 3), QStringList({"Edit", "Edit as Hex", "Compare to"}));
    QStringList entries, checked, data;
    for (QAction* action : host.compareTo->actions()) {
        entries << action->text();
        data << action->data().toString();
        EXPECT_TRUE(action->isCheckable());
        if (action->isChecked()) checked << action->text();
    }
    EXPECT_EQ(entries, QStringList({"any.xer", "gone.per", "same.oer"}));
    EXPECT_EQ(data.value(0), c->folder() + "/any.xer");
    EXPECT_EQ(checked, QStringList({"same.oer"}));
    EXPECT_TRUE(host.compareTo->isEnabled());

    // The only encoding of its PDU type: an empty, disabled submenu.
    TreeItem* other = model->findDocumentItem(c->findDocument(c->folder() + "/other.ber", false, true));
    ASSERT_NE(other, nullptr);
    select({other});
    rightClickOn(other);
    EXPECT_EQ(textsOf(host.compareTo->actions()), QStringList({"any.xer"}));
    qobject_cast<EncodingFile*>(c->findDocument(c->folder() + "/any.xer", false, true))->setPduName("Mod.V");
    select({other});
    rightClickOn(other);
    EXPECT_TRUE(host.compareTo->actions().isEmpty());
    EXPECT_FALSE(host.compareTo->isEnabled());
}

TEST_F(ProjectPaneTest, DisabledEntriesOfAnUnsavedDocumentTellHowToEnableThem) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    c->addProjectItem(newEncoding(c.get(), QStringLiteral("new.ber"), 0), true, false);
    pane->show();
    pane->expandAll();
    TreeItem* unsaved = model->findDocumentItem(c->encodingFiles().last());
    ASSERT_NE(unsaved, nullptr);
    window.actions.value(35)->setEnabled(false);
    window.actions.value(48)->setEnabled(false);
    select({unsaved});
    const ShownMenu menu = rightClickOn(unsaved);
    EXPECT_EQ(menu.disabledTips, QStringList({"Save this document to enable disabled commands.",
                                              "Save this document to enable disabled commands."}));
    EXPECT_EQ(menu.status, QString("Save this document to enable disabled commands."));
    EXPECT_EQ(window.actions.value(35)->statusTip(), QString());
    EXPECT_EQ(window.status, QString());
    // A saved file gets no hint.
    select({item->encodingFolder()->child(0)});
    EXPECT_TRUE(rightClickOn(item->encodingFolder()->child(0)).status.isEmpty());
}

TEST_F(ProjectPaneTest, TheActiveProjectIsTheOneTheWholeSelectionBelongsTo) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    auto plain = wizardsTest::loadFixture(QStringLiteral("plain"));
    ProjectTreeItem* first = model->addProject(c.get());
    ProjectTreeItem* second = model->addProject(plain.get());
    pane->show();
    pane->expandAll();

    // Nothing current: the first project becomes current, nothing is selected.
    EXPECT_EQ(pane->activeProject(), c.get());
    EXPECT_EQ(pane->currentIndex(), indexOf(first));
    EXPECT_TRUE(pane->selectionModel()->selectedIndexes().isEmpty());

    struct Case {
        const char* name;
        QList<TreeItem*> items;
        Asn1Project* expected;
    };
    const Case cases[] = {
        {"files of two projects", {first->asn1Folder()->child(0), second->asn1Folder()->child(0)}, nullptr},
        {"a file and its own folder", {first->asn1Folder()->child(0), first->encodingFolder()}, c.get()},
        {"two projects", {first, second}, nullptr},
        {"a folder of the second", {second->encodingFolder()}, plain.get()},
        {"a project and its file", {second, second->encodingFolder()->child(0)}, plain.get()},
    };
    for (const Case& k : cases) {
        select(k.items);
        EXPECT_EQ(pane->activeProject(), k.expected) << k.name;
    }
    select({first->asn1Folder()->child(0), second});
    EXPECT_EQ(pane->selectedDocuments(), QList<Document*>({c->asn1Files().first()}));
    EXPECT_EQ(pane->selectedProjects(), QList<Asn1Project*>({plain.get()}));
    pane->clearSelection();
    EXPECT_TRUE(pane->selectedItems().isEmpty());
    EXPECT_TRUE(pane->selectedProjects().isEmpty());
    EXPECT_EQ(ProjectPane::projectOf(first->asn1Folder()->child(0)), c.get());
    EXPECT_EQ(ProjectPane::projectOf(nullptr), nullptr);
}

TEST_F(ProjectPaneTest, DeleteRemovesEnterTogglesAFolderAndActivationOpensAFile) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    pane->show();
    pane->expand(indexOf(item));
    FolderTreeItem* asn1 = item->asn1Folder();
    const QModelIndex folder = indexOf(asn1);

    select({asn1});
    pane->setCurrentIndex(folder);
    QTest::keyClick(pane.get(), Qt::Key_Delete);
    EXPECT_EQ(host.removeCalls, 1);
    EXPECT_FALSE(pane->isExpanded(folder));
    QTest::keyClick(pane.get(), Qt::Key_Return);
    EXPECT_TRUE(pane->isExpanded(folder));
    EXPECT_TRUE(asn1->isExpanded());
    QTest::keyClick(pane.get(), Qt::Key_Enter);
    EXPECT_FALSE(pane->isExpanded(folder));

    pane->expand(folder);
    QSignalSpy edits(window.actions.value(40), &QAction::triggered);
    const QModelIndex file = model->index(0, 0, folder);
    pane->setCurrentIndex(file);
    QTest::keyClick(pane.get(), Qt::Key_Return);
    EXPECT_EQ(edits.count(), 1);
    const QPoint at = pane->visualRect(file).center();
    QTest::mousePress(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(edits.count(), 2);
    // A folder row only toggles.
    pane->setCurrentIndex(folder);
    QTest::keyClick(pane.get(), Qt::Key_Return);
    EXPECT_EQ(edits.count(), 2);
}

TEST_F(ProjectPaneTest, RemovingTheLastFileOfAnExpandedFolderClearsItsExpansion) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    pane->show();
    pane->expandAll();
    FolderTreeItem* users = item->userFolder();
    FolderTreeItem* asn1 = item->asn1Folder();
    ASSERT_TRUE(users->isExpanded());
    ASSERT_EQ(users->childCount(), 1);
    model->removeItem(asn1->child(0), true, false);
    EXPECT_TRUE(asn1->isExpanded());
    model->removeItem(users->child(0), true, false);
    EXPECT_FALSE(users->isExpanded());
}

TEST_F(ProjectPaneTest, ANewModelIsTrackedOnceAndTheOldOneNoMore) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    ColumnLayout layout;
    layout.columns.insert(0, ColumnInfo(QStringLiteral("Files"), QString(), true, false));
    ProjectTreeModel other(layout);
    QItemSelectionModel* old = pane->selectionModel();
    pane->setModel(&other);
    pane->setModel(model.get());
    QSignalSpy changes(pane.get(), &ProjectPane::selectionChanged);
    select({item});
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(pane->selectedItems(), QList<TreeItem*>({item}));
    old->select(QItemSelection(), QItemSelectionModel::Clear);
    EXPECT_EQ(changes.count(), 1);
}

// The rightmost painted column of an image on white, and the darkest grey right of `from`.
struct Painted {
    int right = -1;
    int darkestRightOf = 255;
};

Painted paintRow(RichTextDelegate& delegate, ProjectPane* pane, const QModelIndex& index, int from) {
    QImage image(500, 24, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(pane);
        option.rect = image.rect();
        option.state = QStyle::State_Enabled;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.widget = pane;
        option.decorationSize = QSize(16, 16);
        delegate.paint(&painter, option, index);
    }
    Painted painted;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == qRgb(255, 255, 255))
                continue;
            painted.right = x;
            if (x > from)
                painted.darkestRightOf = std::min(painted.darkestRightOf, qGray(pixel));
        }
    return painted;
}

TEST_F(ProjectPaneTest, TheDelegateAddsThePlatformInGreyAndTheSampleCodeNote) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    ProjectTreeItem* item = model->addProject(c.get());
    RichTextDelegate delegate;
    const Painted plain = paintRow(delegate, pane.get(), indexOf(item), 0);
    ASSERT_GT(plain.right, 0);
    EXPECT_LT(plain.darkestRightOf, 100);  // the name is drawn in the text colour
    wizardsTest::setRad1aviv(*c, c->folder() + "/linux.dir", QStringLiteral("Linux x86_64"));
    const Painted platform = paintRow(delegate, pane.get(), indexOf(item), plain.right + 4);
    EXPECT_GT(platform.right, plain.right + 40);
    EXPECT_GE(platform.darkestRightOf, 150);  // grey, not black
    EXPECT_LT(platform.darkestRightOf, 230);

    const QModelIndex generated = indexOf(item->generatedFolder());
    const Painted folder = paintRow(delegate, pane.get(), generated, 0);
    auto* sample = new GeneratedFile(c.get(), c->folder() + "/out/samplecode/sample_main.c");
    c->addProjectItem(sample, true, false);
    c->setSampleCodeGenerated(true);
    ASSERT_TRUE(c->hasSampleCodeFiles());
    const Painted note = paintRow(delegate, pane.get(), generated, folder.right + 4);
    EXPECT_GT(note.right, folder.right + 40);
    EXPECT_LT(note.darkestRightOf, 100);  // " with Sample Code" in the normal colour
}

TEST_F(ProjectPaneTest, ScreenshotOfTwoExpandedProjects) {
    auto c = wizardsTest::loadFixture(QStringLiteral("cproject"));
    auto java = wizardsTest::loadFixture(QStringLiteral("javaproject"));
    wizardsTest::setRad1aviv(*c, c->folder() + "/linux.dir", QStringLiteral("Linux x86_64"));
    ProjectTreeItem* cItem = model->addProject(c.get());
    c->addProjectItem(new EncodingFile(c.get(), QStringLiteral("unsaved.ber"), 0, 0, QStringLiteral("Mod.T"),
                                       QByteArray(), EncodingFile::EncodingFileOptions(),
                                       EncodingFile::SaveOptions()),
                      true, false);
    // The generated file the project lists comes in through the model, as after a load.
    emit c->projectItemAdded(c->generatedFiles().first(), false, false);
    model->commitGeneratedFiles(c.get(), nullptr, nullptr);
    ProjectTreeItem* javaItem = model->addProject(java.get());
    QDir().mkpath(java->folder() + "/com/x");
    java->addProjectItem(new GeneratedFile(java.get(), java->folder() + "/com/x/Y.java"), true, false);
    model->commitGeneratedFiles(java.get(), nullptr, nullptr);
    pane->resize(360, 600);
    pane->show();
    pane->expandAll();
    QTest::qWait(20);
    // Every row of both projects, indented by its depth, with its icon and whole inside the pane.
    QStringList rows;
    QMap<QString, QModelIndex> byText;
    for (QModelIndex index = pane->indexAt(QPoint(1, 1)); index.isValid(); index = pane->indexBelow(index)) {
        int depth = 0;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
        const QString text = index.data(Qt::DisplayRole).toString();
        rows << QString((depth - 1) * 2, QLatin1Char(' ')) + text;
        if (!byText.contains(text)) byText.insert(text, index);
        EXPECT_TRUE(pane->viewport()->rect().contains(pane->visualRect(index))) << text.toStdString();
        EXPECT_FALSE(index.data(Qt::DecorationRole).value<QIcon>().isNull()) << text.toStdString();
    }
    EXPECT_EQ(rows, QStringList({"cproject",         "  ASN.1 Files",   "    a.asn",     "    b.asn",
                                 "    c.asn",        "  Encodings",     "    empty.ber", "    gone.per",
                                 "    unsaved.ber",  "  Generated Files", "    a.c",     "  User Files",
                                 "    notes.txt",    "javaproject",     "  ASN.1 Files", "    j.asn",
                                 "  Encodings",      "  Generated Files", "    com",     "      x",
                                 "        Y.java",   "  User Files"}));
    // The generated files of both projects are out of date (the warning on their folders).
    for (ProjectTreeItem* project : {cItem, javaItem})
        EXPECT_EQ(project->generatedFolder()->toolTip(), QString("Files are out of date; press F7 to recompile"));
    // The encoding that was never saved carries a mark on its icon.
    const auto iconImage = [&](const QString& text) {
        return byText.value(text).data(Qt::DecorationRole).value<QIcon>().pixmap(16, 16).toImage();
    };
    EXPECT_NE(iconImage("unsaved.ber"), iconImage("empty.ber"));
    // The C project's row shows its target platform in grey after its name; the Java one none.
    const QImage picture = pane->viewport()->grab().toImage();
    const auto greyTail = [&](const QString& text) {
        const QRect row = pane->visualRect(byText.value(text));
        const int from = row.left() + 20 + pane->fontMetrics().horizontalAdvance(text) + 8;
        int grey = 0;
        for (int x = from; x < qMin(row.right(), picture.width()); ++x)
            for (int y = row.top(); y <= row.bottom(); ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                if (qGray(pixel.rgb()) >= 140 && qGray(pixel.rgb()) <= 230 && pixel.saturation() < 30) ++grey;
            }
        return grey;
    };
    EXPECT_GT(greyTail("cproject"), 20);
    EXPECT_EQ(greyTail("javaproject"), 0);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(pane.get(), QStringLiteral("project-pane"), &error))
        << error.toStdString();
}

}  // namespace
