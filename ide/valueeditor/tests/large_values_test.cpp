// The value editor over large values (testdata/ide/largevalues, whose encodings the tests
// write): a list's rows come a batch at a time as the view asks for them, and long strings
// show their start in the Value and Encoding columns. The encodings, after X.690 (automatic
// tags, definite lengths; 8.1.3.5 long-form lengths, 8.3 INTEGER, 8.6 BIT STRING, 8.7 OCTET
// STRING, 8.23 IA5String):
//   Ints, 10,000 elements 0, 1, ... 99, 0, ...: 30 82 75 30, then 02 01 nn each, element i at
//   octet 4 + 3i.
//   Blob { data 5,000 octets 00 01 ... FF 00 ..., bits 20,000 bits of the octets 0F F0 ...,
//   text 3,000 "a" }: 30 82 29 11 | 80 82 13 88 ... | 81 82 09 C5 00 ... | 82 82 0B B8 ...
#include <memory>

#include <QDir>
#include <QFile>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/tests/cell_editor_fixture.h"
#include "ide/valueeditor/tests/project_fixture.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

using cellEditorTest::hex;
using cellEditorTest::Window;

class LargeValuesTest : public cellEditorTest::ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (application == nullptr)
            return;
        folder = quilletTest::testFolder() + "/largevalues";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("largevalues"), folder, QStringLiteral("L.qlproj"), true, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        encoding.reset();
        project.reset();
        window.reset();
        ApplicationTest::TearDown();
    }

    // Writes the octets to the file and opens it in a new editor (shown); false when the load
    // threw.
    bool open(const QString& name, const QByteArray& octets, const QString& pdu) {
        QFile file(folder + "/" + name);
        if (!file.open(QIODevice::WriteOnly) || file.write(octets) != octets.size())
            return false;
        file.close();
        encoding = std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, RuleBer, pdu, QByteArray(),
                                                  EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        editor = std::make_unique<ValueEditor>();
        editor->resize(1000, 600);
        try {
            editor->load(encoding.get());
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message().toStdString();
            return false;
        }
        editor->show();
        QCoreApplication::processEvents();
        return true;
    }
    ValueTreeModel* model() const { return editor->model(); }
    QModelIndex pduRow() const { return model()->index(0, 0, model()->index(0, 0)); }
    QModelIndex at(const QVector<int>& rows, int column = 0) {
        QVector<int> path{0};
        path += rows;
        const QModelIndex index = model()->indexFromPath(LevelPath(path));
        return index.sibling(index.row(), column);
    }
    QString cell(const QVector<int>& rows, int column, int role = Qt::DisplayRole) {
        return model()->data(at(rows, column), role).toString();
    }

    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    std::unique_ptr<EncodingFile> encoding;
    std::unique_ptr<ValueEditor> editor;
    QString folder;
};

QByteArray integers(int count) {
    QByteArray octets;
    for (int i = 0; i < count; ++i)
        octets += hex("0201") + char(i % 100);
    return octets;
}

TEST_F(LargeValuesTest, AListsRowsComeABatchAtATime) {
    ASSERT_TRUE(open(QStringLiteral("ints.ber"), hex("30827530") + integers(10000), QStringLiteral("Ints")));
    ValueTreeView* view = editor->treeView();
    ASSERT_TRUE(view->isExpanded(pduRow()));
    // The expanded row shows its first batch; the list's element nodes are those of the rows.
    ASSERT_EQ(model()->rowCount(pduRow()), ValueEditor::ListRowBatch);
    EXPECT_TRUE(model()->canFetchMore(pduRow()));
    EXPECT_EQ(model()->data(pduRow().sibling(0, ValueTreeModel::ValueColumn)).toString(), QStringLiteral("10000"));
    ValueNode* list = model()->nodeFromIndex(pduRow())->valueNode();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->builtChildCount(), ValueEditor::ListRowBatch);

    // Scrolling to the end of the rows makes the next batches, not the whole list.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_EQ(model()->rowCount(pduRow()), 2 * ValueEditor::ListRowBatch);
    QCoreApplication::processEvents();
    EXPECT_LT(model()->rowCount(pduRow()), 10000);
    EXPECT_EQ(list->builtChildCount(), model()->rowCount(pduRow()));
    quilletTest::saveScreenshot(editor.get(), QStringLiteral("large-list-second-batch"), nullptr);

    // A path to a row not made yet makes the rows up to it; the last batch ends the fetching.
    const QVector<int> element{0, 2101};
    EXPECT_EQ(cell(element, ValueTreeModel::NameColumn), QStringLiteral("INTEGER 2102"));
    EXPECT_EQ(cell(element, ValueTreeModel::ValueColumn), QStringLiteral("1"));
    EXPECT_EQ(cell(element, ValueTreeModel::OffsetColumn), QStringLiteral("6307"));
    EXPECT_EQ(cell(element, ValueTreeModel::LengthColumn), QStringLiteral("3"));
    EXPECT_EQ(cell(element, ValueTreeModel::EncodingColumn), QStringLiteral("02 01 01"));
    EXPECT_GT(model()->rowCount(pduRow()), 2101);
    EXPECT_LT(model()->rowCount(pduRow()), 10000);
    EXPECT_EQ(cell({0, 9999}, ValueTreeModel::ValueColumn), QStringLiteral("99"));
    EXPECT_EQ(cell({0, 9999}, ValueTreeModel::OffsetColumn), QStringLiteral("30001"));
    EXPECT_EQ(model()->rowCount(pduRow()), 10000);
    EXPECT_FALSE(model()->canFetchMore(pduRow()));
    EXPECT_FALSE(at({0, 10000}).isValid());
}

TEST_F(LargeValuesTest, LongStringsShowTheirStart) {
    QByteArray data, bits;
    for (int i = 0; i < 5000; ++i)
        data += char(i % 256);
    for (int i = 0; i < 2500; ++i)
        bits += i % 2 == 0 ? '\x0F' : '\xF0';
    const QByteArray blob = hex("30822911") + hex("80821388") + data + hex("818209C500") + bits + hex("82820BB8") +
                            QByteArray(3000, 'a');
    ASSERT_TRUE(open(QStringLiteral("blob.ber"), blob, QStringLiteral("Blob")));
    struct Case {
        int row;
        const char* start;
    } cases[] = {{0, "'000102030405"}, {1, "'00001111 11110000 00001111"}, {2, "\"aaaa"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const QString value = cell({0, c.row}, ValueTreeModel::ValueColumn);
        EXPECT_TRUE(value.startsWith(QLatin1String(c.start))) << value.left(40).toStdString();
        EXPECT_TRUE(value.endsWith(QLatin1String(" ..."))) << value.right(40).toStdString();
        EXPECT_LT(value.size(), Node::ValueTextLimit + Node::ValueTextLimit / 8 + 8);
    }
    // The field's encoding: its start, cut, in the cell and in the tool tip; its place whole.
    const QString shown = cell({0, 0}, ValueTreeModel::EncodingColumn);
    EXPECT_TRUE(shown.startsWith(QLatin1String("80 82 13 88 00 01 02 03"))) << shown.left(40).toStdString();
    EXPECT_TRUE(shown.endsWith(QLatin1String(" ..."))) << shown.right(40).toStdString();
    EXPECT_TRUE(cell({0, 0}, ValueTreeModel::EncodingColumn, Qt::ToolTipRole).endsWith(QLatin1String("\n...")));
    EXPECT_LE(model()->nodeFromIndex(at({0, 0}))->encodingText.size(), 8100);
    EXPECT_EQ(cell({0, 0}, ValueTreeModel::OffsetColumn), QStringLiteral("4"));
    EXPECT_EQ(cell({0, 0}, ValueTreeModel::LengthColumn), QStringLiteral("5004"));
    EXPECT_EQ(cell({0, 2}, ValueTreeModel::OffsetColumn), QStringLiteral("7513"));
    EXPECT_EQ(cell({0, 2}, ValueTreeModel::LengthColumn), QStringLiteral("3004"));
    // The whole message is long too: its tool tip is cut.
    EXPECT_TRUE(cell({0}, ValueTreeModel::EncodingColumn, Qt::ToolTipRole).endsWith(QLatin1String("\n...")));
    quilletTest::saveScreenshot(editor.get(), QStringLiteral("large-strings-cut"), nullptr);
}

}  // namespace
