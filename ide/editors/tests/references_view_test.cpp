// The References pane: the tree of files, modules and items over the references, its title,
// clearing, copying and the activation of a reference.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/editors/references_view.h"

namespace {

class ReferencesViewTest : public ::testing::Test {
protected:
    void SetUp() override { quilletTest::ensureApplication(); }

    static ReferenceRow row(const char* path, const char* module, const char* item, int line, int column,
                            int offset, const char* text) {
        ReferenceRow r;
        r.file = reinterpret_cast<Asn1File*>(0x100 + line);
        r.filePath = path;
        r.moduleName = module;
        r.topLevelName = item;
        r.line = line;
        r.column = column;
        r.offset = offset;
        r.lineText = text;
        return r;
    }
    static QStringList childTexts(const QAbstractItemModel& model, const QModelIndex& parent) {
        QStringList texts;
        for (int i = 0; i < model.rowCount(parent); ++i)
            texts << model.index(i, 0, parent).data().toString();
        return texts;
    }
};

TEST_F(ReferencesViewTest, RowsBecomeFilesModulesItemsAndReferences) {
    ReferencesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    auto* project = reinterpret_cast<Asn1Project*>(0x40);
    model.setReferences({row("/p/a.asn", "A", "Message", 3, 10, 40, "id T,"),
                         row("/p/a.asn", "A", "Message", 4, 10, 60, "other T"),
                         row("/p/a.asn", "A", "Other", 9, 5, 120, "x T"),
                         row("/p/b.asn", "B", "Use", 2, 7, 20, "T")},
                        1, project);
    EXPECT_EQ(model.project(), project);
    EXPECT_EQ(model.nameLength(), 1);
    EXPECT_EQ(childTexts(model, QModelIndex()), (QStringList{"a.asn", "b.asn"}));
    const QModelIndex a = model.index(0, 0);
    EXPECT_EQ(a.data(Qt::ToolTipRole).toString(), QString("/p/a.asn"));
    EXPECT_EQ(childTexts(model, a), QStringList{"A"});
    const QModelIndex moduleA = model.index(0, 0, a);
    EXPECT_EQ(childTexts(model, moduleA), (QStringList{"Message", "Other"}));
    const QModelIndex message = model.index(0, 0, moduleA);
    EXPECT_EQ(childTexts(model, message), (QStringList{"(3,10): id T,", "(4,10): other T"}));
    EXPECT_EQ(model.referenceAt(message), nullptr);
    const ReferenceRow* second = model.referenceAt(model.index(1, 0, message));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->offset, 60);

    model.setReferences({row("/p/c.asn", "C", "Only", 1, 1, 0, "T")}, 1, project);
    EXPECT_EQ(childTexts(model, QModelIndex()), QStringList{"c.asn"});
}

TEST_F(ReferencesViewTest, TitlesCountTheMatches) {
    ReferencesView view;
    QSignalSpy changed(&view, &ReferencesView::titleChanged);
    struct Case {
        const char* name;
        int count;
        const char* title;
    };
    const Case cases[] = {
        {"", 0, "References"},
        {"T", 0, "References to T"},
        {"T", 1, "References to T - 1 match found"},
        {"T", 3, "References to T - 3 matches found"},
        {"", 2, "References - 2 matches found"},
    };
    for (const Case& c : cases) {
        view.setTitle(c.name, c.count);
        EXPECT_EQ(view.windowTitle(), QString(c.title));
    }
    EXPECT_EQ(changed.count(), int(std::size(cases)));
}

TEST_F(ReferencesViewTest, ActivatingAReferenceNamesItsFilePositionAndLength) {
    ReferencesModel model;
    ReferencesView view;
    view.setModel(&model);
    QSignalSpy activated(&view, QOverload<Asn1File*, int, int>::of(&ReferencesView::activated));
    model.setReferences({row("/p/a.asn", "A", "Message", 3, 10, 40, "id Type,")}, 4, nullptr);
    view.expandAll();
    const QModelIndex file = model.index(0, 0);
    const QModelIndex reference = model.index(0, 0, model.index(0, 0, model.index(0, 0, file)));
    Q_EMIT view.QAbstractItemView::activated(file);  // not a reference: nothing
    EXPECT_EQ(activated.count(), 0);
    Q_EMIT view.QAbstractItemView::activated(reference);
    ASSERT_EQ(activated.count(), 1);
    EXPECT_EQ(activated.first().at(0).value<Asn1File*>(), reinterpret_cast<Asn1File*>(0x103));
    EXPECT_EQ(activated.first().at(1).toInt(), 40);
    EXPECT_EQ(activated.first().at(2).toInt(), 4);

    view.selectionModel()->select(reference, QItemSelectionModel::Select);
    view.copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QString("(3,10): id Type,"));

    view.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(view.windowTitle(), QString("References"));
}

}  // namespace
