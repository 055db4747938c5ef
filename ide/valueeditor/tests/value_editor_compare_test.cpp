// Two value editors compared side by side, the relation marks of the current row and the
// tracking of the current row's ASN.1 definition, over testdata/ide/valueeditor_compare
// (compiled by the compiler; Item is defined in item.asn, the rest in cmp.asn):
//   Rec ::= SEQUENCE { a INTEGER, b BOOLEAN OPTIONAL, inner Inner, items SEQUENCE OF Item }
//   Inner ::= SEQUENCE { x INTEGER, y INTEGER }
//   Rel ::= SEQUENCE { id MSG.&id ({Msgs}), value MSG.&Type ({Msgs}{@id}) }
// BER with definite lengths (X.690 8.3, 8.2, 8.9, 8.10):
//   left.ber   { a 1, b TRUE, inner { x 1, y 2 }, items { 1, 2 } }
//              30 16 | 02 01 01 | 01 01 FF | 30 06 02 01 01 02 01 02 | 30 06 02 01 01 02 01 02
//              { a 2, inner { x 3, y 4 }, items { 5, 6, 7 } }
//              30 16 | 02 01 02 | 30 06 02 01 03 02 01 04 | 30 09 02 01 05 02 01 06 02 01 07
//   right.ber  the same first message, then { a 2, b FALSE, inner { x 3, y 9 }, items { 5, 6 } }
//              30 16 | 02 01 02 | 01 01 00 | 30 06 02 01 03 02 01 09 | 30 06 02 01 05 02 01 06
//   rel.ber    { id 1, value INTEGER : 5 }  30 06 | 02 01 01 | 02 01 05
#include <memory>

#include <QAction>
#include <QBrush>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_host.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

namespace {

// The window's side as the tracking sees it: every lookup asks for the open view of the
// defining file, which this host records (and has none of).
class RecordingHost : public ValueEditorHost {
public:
    RecordingHost() { install(this); }
    ~RecordingHost() override { install(nullptr); }
    int tabGroupOf(QWidget* view) override { return groups.value(view, 0); }
    void insertEditor(int, QWidget* view, const QString&, int group) override { moved << qMakePair(view, group); }
    void activateEditor(QWidget*) override {}
    QWidget* currentEditor() override { return nullptr; }
    DocumentView* openDocument(Document* document, int flags, int tabGroup) override {
        opened << QString("%1 %2 %3").arg(document->fileName()).arg(flags).arg(tabGroup);
        return nullptr;
    }
    DocumentView* findEditor(const QString& path) override {
        lookups << QFileInfo(path).fileName();
        return nullptr;
    }
    QMap<QWidget*, int> groups;
    QStringList lookups;
    QStringList opened;
    QList<QPair<QWidget*, int>> moved;
};

class ValueEditorCompareTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/compare";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor_compare"), folder, QStringLiteral("C.qlproj"), false, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editors.clear();
        files.clear();
        project.reset();
        application.reset();
        PromptService::clear();
    }

    ValueEditor* open(const QString& name, const QString& pdu = QStringLiteral("Rec")) {
        files.emplace_back(std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, RuleBer, pdu,
                                                          QByteArray(), EncodingFile::EncodingFileOptions(),
                                                          EncodingFile::SaveOptions()));
        editors.emplace_back(std::make_unique<ValueEditor>());
        ValueEditor* editor = editors.back().get();
        editor->resize(900, 500);
        try {
            editor->load(files.back().get());
        } catch (const Exception& failure) {
            ADD_FAILURE() << name.toStdString() << ": " << failure.message().toStdString();
        }
        return editor;
    }
    // The column-0 index of a row: PDU row, then child rows, each expanded on the way.
    static QModelIndex row(ValueEditor* editor, const QVector<int>& rows) {
        ValueTreeModel* model = editor->model();
        QModelIndex index = model->index(0, 0);
        for (int r : rows) {
            if (model->canFetchMore(index))
                model->fetchMore(index);
            index = model->index(r, 0, index);
        }
        return index;
    }
    static Node* node(ValueEditor* editor, const QVector<int>& rows) {
        return editor->model()->nodeFromIndex(row(editor, rows));
    }
    // The rows below (and with) the item that carry a difference mark, by name path.
    static QStringList marked(ValueEditor* editor, Node* item, const QString& prefix = QString()) {
        QStringList names;
        const QString name = prefix.isEmpty() ? item->name() : prefix + "." + item->name();
        if (item->differsFromBuddy)
            names << name + (item->missingInBuddy ? " (missing)" : "");
        for (int i = 0; i < item->childCount(); ++i)
            names << marked(editor, item->childNode(i), item->isRoot() ? QString() : name);
        return names;
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Asn1Project> project;
    std::vector<std::unique_ptr<EncodingFile>> files;
    std::vector<std::unique_ptr<ValueEditor>> editors;
    QString folder;
};

TEST_F(ValueEditorCompareTest, MarksTheDifferencesOnBothSides) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    ASSERT_EQ(left->model()->rowCount(left->model()->index(0, 0)), 2);
    left->setBuddy(right);
    ASSERT_EQ(left->buddy(), right);
    ASSERT_EQ(right->buddy(), left);
    // The equal first messages (expanded at load) carry no mark.
    EXPECT_EQ(marked(left, node(left, {0})), QStringList());
    EXPECT_EQ(marked(right, node(right, {0})), QStringList());

    // Expanding the second message in one tree expands it in the other; its rows are compared
    // as they are built.
    left->treeView()->expand(row(left, {1}));
    EXPECT_TRUE(right->treeView()->isExpanded(row(right, {1})));
    for (const QVector<int>& path : {QVector<int>{1, 2}, QVector<int>{1, 3}})
        left->treeView()->expand(row(left, path));
    EXPECT_TRUE(right->treeView()->isExpanded(row(right, {1, 2})));
    EXPECT_TRUE(right->treeView()->isExpanded(row(right, {1, 3})));
    // y differs: it, inner and the message are marked on both sides, x and a (equal) are not;
    // b, present only on the right, is marked on both sides; the third element of items is
    // missing on the right.
    EXPECT_EQ(marked(left, node(left, {1})),
              QStringList({"Rec 2", "Rec 2.b", "Rec 2.inner", "Rec 2.inner.y", "Rec 2.items",
                           "Rec 2.items.Item 3 (missing)"}));
    EXPECT_EQ(marked(right, node(right, {1})),
              QStringList({"Rec 2", "Rec 2.b", "Rec 2.inner", "Rec 2.inner.y", "Rec 2.items"}));
    EXPECT_EQ(node(right, {1, 3})->childCount(), 2);
    EXPECT_EQ(node(left, {1, 1})->checkState(), 0);  // b absent on the left, marked all the same

    // The red background stands on leaves, collapsed rows and rows whose first child is missing.
    const QBrush red(QColor(Qt::red).lighter(185));
    ValueTreeModel* model = left->model();
    EXPECT_EQ(model->data(row(left, {1, 2, 1}), Qt::BackgroundRole).value<QBrush>(), red);
    EXPECT_FALSE(model->data(row(left, {1, 2}), Qt::BackgroundRole).isValid());  // expanded inner
    EXPECT_FALSE(model->data(row(left, {1, 2, 0}), Qt::BackgroundRole).isValid());
    left->treeView()->collapse(row(left, {1, 2}));
    EXPECT_EQ(model->data(row(left, {1, 2}), Qt::BackgroundRole).value<QBrush>(), red);

    // Unpairing clears every mark on both sides.
    left->setBuddy(nullptr);
    EXPECT_FALSE(left->hasBuddy());
    EXPECT_FALSE(right->hasBuddy());
    EXPECT_EQ(marked(left, left->model()->root()), QStringList());
    EXPECT_EQ(marked(right, right->model()->root()), QStringList());
}

TEST_F(ValueEditorCompareTest, PairingWithAThirdEditorUnpairsTheFirst) {
    ValueEditor* a = open("left.ber");
    ValueEditor* b = open("right.ber");
    ValueEditor* c = open("right.ber");
    for (ValueEditor* editor : {a, b, c})
        editor->treeView()->expand(row(editor, {1}));
    a->setBuddy(b);
    ASSERT_FALSE(marked(b, b->model()->root()).isEmpty());
    a->setBuddy(c);
    EXPECT_EQ(a->buddy(), c);
    EXPECT_EQ(c->buddy(), a);
    EXPECT_FALSE(b->hasBuddy());
    EXPECT_EQ(marked(b, b->model()->root()), QStringList());
    EXPECT_FALSE(marked(c, c->model()->root()).isEmpty());
    // B's tree no longer follows A's.
    a->treeView()->collapse(row(a, {1}));
    EXPECT_FALSE(c->treeView()->isExpanded(row(c, {1})));
    EXPECT_TRUE(b->treeView()->isExpanded(row(b, {1})));
    // Pairing C with B takes C from A.
    c->setBuddy(b);
    EXPECT_FALSE(a->hasBuddy());
    EXPECT_EQ(b->buddy(), c);
    // A destroyed buddy is no buddy.
    editors.back().reset();
    EXPECT_FALSE(b->hasBuddy());
}

TEST_F(ValueEditorCompareTest, TheBuddyFollowsTheCurrentRow) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    left->setBuddy(right);
    // Selecting y of the second message moves the right tree to its y, its ancestors expanded.
    left->treeView()->setCurrentIndex(row(left, {1, 2, 1}));
    EXPECT_EQ(right->treeView()->currentIndex(), row(right, {1, 2, 1}));
    EXPECT_TRUE(right->treeView()->isExpanded(row(right, {1, 2})));
    EXPECT_EQ(right->currentIndex(), row(right, {1, 2, 1}));
    // The left file's third element has no counterpart: the right selection is cleared.
    left->treeView()->expand(row(left, {1, 3}));
    left->treeView()->setCurrentIndex(row(left, {1, 3, 2}));
    EXPECT_FALSE(right->treeView()->selectionModel()->hasSelection());
    // The following does not come back: the left row stays where the user put it.
    EXPECT_EQ(left->treeView()->currentIndex(), row(left, {1, 3, 2}));
    // A row without a value of its own (b, absent on the left) matches the right's b.
    EXPECT_EQ(right->counterpartIndex(row(left, {1, 1})), row(right, {1, 1}));
    EXPECT_EQ(left->counterpartIndex(row(right, {1, 1})), row(left, {1, 1}));
    EXPECT_FALSE(left->counterpartIndex(QModelIndex()).isValid());
}

TEST_F(ValueEditorCompareTest, ChangedRowsAreComparedAgain) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    left->treeView()->expand(row(left, {1}));
    left->treeView()->expand(row(left, {1, 2}));
    left->setBuddy(right);
    const QStringList before = {"Rec 2", "Rec 2.b", "Rec 2.inner", "Rec 2.inner.y", "Rec 2.items"};
    ASSERT_EQ(marked(left, node(left, {1})), before);
    ASSERT_EQ(marked(right, node(right, {1})), before);
    // y := 9 on the left, as on the right: the rebuilt rows of the message are compared again
    // and the marks of y and inner go on both sides.
    const QModelIndex y = row(left, {1, 2, 1});
    ASSERT_TRUE(left->pushCommand(new ValueEditorUndoCommand(left->model(), QStringLiteral("y"), LevelPath(y),
                                                             ValueEditorUndoCommand::ValueToValueCommand,
                                                             QStringLiteral("4"), QStringLiteral("9"))));
    EXPECT_EQ(node(left, {1, 2, 1})->valueNotation(), QStringLiteral("9"));
    const QStringList after = {"Rec 2", "Rec 2.b", "Rec 2.items"};
    EXPECT_EQ(marked(left, node(left, {1})), after);
    EXPECT_EQ(marked(right, node(right, {1})), after);
    EXPECT_EQ(marked(left, node(left, {0})), QStringList());
    left->undo();
    EXPECT_EQ(marked(left, node(left, {1})), before);
    EXPECT_EQ(marked(right, node(right, {1})), before);
}

TEST_F(ValueEditorCompareTest, AReloadedEditorIsComparedAgain) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    left->setBuddy(right);
    const QStringList before = marked(left, left->model()->root());
    ASSERT_EQ(before, QStringList({"Rec 2"}));
    left->reload();
    EXPECT_EQ(left->buddy(), right);
    EXPECT_EQ(marked(left, left->model()->root()), before);
    EXPECT_EQ(marked(right, right->model()->root()), before);
}

TEST_F(ValueEditorCompareTest, RenumberedMessagesAreComparedAgain) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    left->setBuddy(right);
    ASSERT_EQ(marked(left, left->model()->root()), QStringList({"Rec 2"}));
    // Deleting the first (equal) message puts the second at row 0, against the right's first;
    // the right's second has no counterpart any more.
    left->setCurrentIndex(row(left, {0}));
    left->action(8)->trigger();
    ASSERT_EQ(left->model()->rowCount(left->model()->index(0, 0)), 1);
    EXPECT_TRUE(node(left, {0})->differsFromBuddy);
    EXPECT_FALSE(node(left, {0})->missingInBuddy);
    EXPECT_TRUE(node(right, {0})->differsFromBuddy);
    EXPECT_TRUE(node(right, {1})->missingInBuddy);
    left->undo();
    ASSERT_EQ(left->model()->rowCount(left->model()->index(0, 0)), 2);
    // The first messages are equal again; the second's rows (built meanwhile) differ as before.
    const QStringList again = {"Rec 2", "Rec 2.b", "Rec 2.inner", "Rec 2.items"};
    EXPECT_EQ(marked(left, left->model()->root()), again);
    EXPECT_EQ(marked(right, right->model()->root()), again);
}

TEST_F(ValueEditorCompareTest, PairingPlacesTheBuddyInTheNextGroup) {
    RecordingHost host;
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    // Both in group 0: the buddy moves to group 1.
    left->setBuddy(right);
    ASSERT_EQ(host.moved.size(), 1);
    EXPECT_EQ(host.moved.first(), qMakePair(static_cast<QWidget*>(right), 1));
    // Already apart: nothing moves.
    left->setBuddy(nullptr);
    host.groups.insert(right, 1);
    left->setBuddy(right);
    EXPECT_EQ(host.moved.size(), 1);
    // With the buddy in the group to the right, the tracked file opens one group further.
    left->treeView()->setCurrentIndex(row(left, {0, 2}));
    left->setTrackAsn1Definition(true);
    EXPECT_EQ(host.opened, QStringList({"cmp.asn 1 2"}));
    // The buddy followed the row, but only the editor the user works in looked it up.
    EXPECT_EQ(right->treeView()->currentIndex(), row(right, {0, 2}));
    EXPECT_FALSE(right->trackTimer()->isActive());
}

TEST_F(ValueEditorCompareTest, ScrollingKeepsTheCurrentRowsLevel) {
    ValueEditor* left = open("left.ber");
    ValueEditor* right = open("right.ber");
    for (ValueEditor* editor : {left, right}) {
        editor->resize(600, 260);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    }
    left->setBuddy(right);
    for (const QVector<int>& path : {QVector<int>{0, 2}, QVector<int>{0, 3}, QVector<int>{1}, QVector<int>{1, 2},
                                     QVector<int>{1, 3}})
        left->treeView()->expand(row(left, path));
    left->treeView()->setCurrentIndex(row(left, {1, 2, 0}));
    QApplication::processEvents();
    QScrollBar* bar = left->treeView()->verticalScrollBar();
    // Values both trees can reach (the right one is a row shorter).
    ASSERT_GE(right->treeView()->verticalScrollBar()->maximum(), 3);
    for (int value : {3, 1, 2, 0}) {
        bar->setValue(value);
        QApplication::processEvents();
        EXPECT_EQ(left->treeView()->visualRect(left->treeView()->currentIndex()).top(),
                  right->treeView()->visualRect(right->treeView()->currentIndex()).top())
            << value;
    }
}

TEST_F(ValueEditorCompareTest, TheRowsOfARelationAreMarked) {
    ValueEditor* editor = open("rel.ber", QStringLiteral("Rel"));
    ValueTreeModel* model = editor->model();
    Node* id = node(editor, {0, 0});
    Node* value = node(editor, {0, 1});
    ASSERT_NE(id, nullptr);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->relationGroupCyan(), QList<Node*>({id}));
    EXPECT_EQ(id->relationGroupBlue(), QList<Node*>({value}));
    // The open-type row refers to its key: the key is cyan while the open type is current.
    editor->setCurrentIndex(row(editor, {0, 1}));
    EXPECT_TRUE(id->relationMarkCyan);
    EXPECT_EQ(model->data(row(editor, {0, 0}), Qt::BackgroundRole).value<QBrush>(),
              QBrush(QColor(Qt::cyan).lighter(185)));
    // The key's row marks its dependant blue; the earlier marks go.
    editor->treeView()->setCurrentIndex(row(editor, {0, 0}));
    EXPECT_FALSE(id->relationMarkCyan);
    EXPECT_TRUE(value->relationMarkBlue);
    EXPECT_EQ(model->data(row(editor, {0, 1}), Qt::BackgroundRole).value<QBrush>(),
              QBrush(QColor(Qt::blue).lighter(185)));
    editor->treeView()->setCurrentIndex(row(editor, {0}));
    EXPECT_FALSE(value->relationMarkBlue);
    EXPECT_FALSE(model->data(row(editor, {0, 1}), Qt::BackgroundRole).isValid());
}

TEST_F(ValueEditorCompareTest, TenQuickRowMovesGiveOneLookup) {
    RecordingHost host;
    ValueEditor* editor = open("left.ber");
    editor->treeView()->expand(row(editor, {0, 3}));
    // The first element's type is Item, defined in item.asn; the other rows' in cmp.asn.
    editor->treeView()->setCurrentIndex(row(editor, {0, 3, 0}));
    ASSERT_TRUE(host.lookups.isEmpty());
    editor->setTrackAsn1Definition(true);
    EXPECT_EQ(host.lookups, QStringList({"item.asn"}));
    // Not open yet: it is opened in the group right of the editor's.
    EXPECT_EQ(host.opened, QStringList({"item.asn 1 1"}));
    const QVector<QVector<int>> moves = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 3, 1}, {0, 3, 0},
                                         {0, 2},  {0, 1}, {0, 0}, {0, 2}};
    for (const QVector<int>& path : moves)
        editor->treeView()->setCurrentIndex(row(editor, path));
    EXPECT_EQ(host.lookups.size(), 1);
    EXPECT_TRUE(editor->trackTimer()->isActive());
    EXPECT_EQ(editor->trackTimer()->interval(), 400);
    EXPECT_TRUE(editor->trackTimer()->isSingleShot());
    QTRY_COMPARE_WITH_TIMEOUT(host.lookups.size(), 2, 3000);
    EXPECT_EQ(host.lookups.last(), QStringLiteral("cmp.asn"));  // inner, the last row
    QTest::qWait(500);
    EXPECT_EQ(host.lookups.size(), 2);
    // Off: a pending lookup is dropped.
    editor->treeView()->setCurrentIndex(row(editor, {0, 0}));
    editor->setTrackAsn1Definition(false);
    EXPECT_FALSE(editor->trackTimer()->isActive());
    // Go to Definition of the selected row opens its file in the current group.
    editor->treeView()->setCurrentIndex(row(editor, {0, 3, 1}));
    editor->action(10)->trigger();
    EXPECT_EQ(host.opened.last(), QStringLiteral("item.asn 0 -1"));
}

TEST_F(ValueEditorCompareTest, TheDefinitionOfARowIsItsTypesAssignment) {
    ValueEditor* editor = open("left.ber");
    QFile file(folder + "/cmp.asn");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    auto lineOf = [&lines](const QString& start) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().startsWith(start))
                return i + 1;
        return 0;
    };
    struct Case {
        QVector<int> rows;
        const char* file;
        int line;
    } cases[] = {
        {{0}, "cmp.asn", lineOf("Rec ::=")},
        {{0, 2}, "cmp.asn", lineOf("Inner ::=")},      // a reference: where Inner is assigned
        {{0, 3, 0}, "item.asn", 4},                         // Item ::= INTEGER, another file
    };
    editor->treeView()->expand(row(editor, {0, 3}));
    for (const Case& c : cases) {
        editor->treeView()->setCurrentIndex(row(editor, c.rows));
        Document* document = nullptr;
        int line = 0;
        ASSERT_TRUE(editor->selectedDefinition(&document, &line)) << c.file << " " << c.line;
        EXPECT_EQ(document->fileName(), QString(c.file));
        EXPECT_EQ(line, c.line) << c.file;
    }
    // The compiled syntax records no place for the anonymous types of components: such a row
    // has no definition, and Go to Definition does nothing on it.
    for (const QVector<int>& rows : {QVector<int>{0, 0}, QVector<int>{0, 3}}) {
        editor->treeView()->setCurrentIndex(row(editor, rows));
        Document* document = nullptr;
        int line = 0;
        EXPECT_FALSE(editor->selectedDefinition(&document, &line)) << rows.last();
    }
}

}  // namespace
