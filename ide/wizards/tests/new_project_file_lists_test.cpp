// The wizard's file lists: the rules and formats guessed from file names and corrected in the
// drop-down editors, the header, sorting, duplicates, moving and removing rows, the files of a
// standard, and the documents the rows become.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/tests/new_project_test_support.h"
#include "ide/wizards/wizard_file_list_model.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

using newProjectTest::NewProjectTest;

class FileListTest : public NewProjectTest {
protected:
    void SetUp() override {
        NewProjectTest::SetUp();
        wizard = makeWizard(1);
        wizard->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }
    void showPage(int id) {
        while (wizard->currentId() != id) wizard->next();
    }
    // Row texts: "name|rule|format" for the encoding list, the name otherwise.
    static QStringList rows(const WizardFileListView* view) {
        QStringList texts;
        const QAbstractItemModel* model = view->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < model->columnCount(); ++column)
                cells << model->index(row, column).data().toString();
            texts << cells.join(QLatin1Char('|'));
        }
        return texts;
    }
    static QList<int> selectedRows(const WizardFileListView* view) {
        QList<int> result;
        for (const QModelIndex& index : view->selectionModel()->selectedRows()) result << index.row();
        std::sort(result.begin(), result.end());
        return result;
    }
    static void clickCell(WizardFileListView* view, int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(view->model()->index(row, column)).center());
    }
    // Opens the cell's drop-down editor with a click and picks the entry in its list: with the
    // mouse for a rule; for a format with the keys (the short list that opens over the cell
    // does not take a synthetic click under the offscreen platform).
    static void pick(WizardFileListView* view, int row, int column, const QString& text) {
        clickCell(view, row, column);
        auto* combo = qobject_cast<QComboBox*>(view->indexWidget(view->model()->index(row, column)));
        ASSERT_NE(combo, nullptr) << "no editor in " << row << "," << column;
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
        const int entry = combo->findText(text);
        ASSERT_GE(entry, 0) << text.toStdString();
        if (column == 1) {
            const QRect rect = list->visualRect(combo->model()->index(entry, 0));
            // A release within the double-click time of the press that opened the list does
            // not pick.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        } else {
            for (int i = combo->currentIndex(); i < entry; ++i) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        }
        ASSERT_TRUE(QTest::qWaitFor([view, row, column] {
            return view->indexWidget(view->model()->index(row, column)) == nullptr;
        }, 2000));
    }

    std::unique_ptr<NewProjectWizard> wizard;
};

// The rule from the file's suffix, the format from the name's hints.
TEST_F(FileListTest, EncodingRulesAndFormatsAreGuessedFromTheNames) {
    showPage(EncFilesPageId);
    WizardFileListView* view = wizard->encFilesView();
    const QStringList names = {"a.ber", "b.txt.ber", "c_hex.per", "d_txt.uper", "e.csv", "f.txt", "g.xml", "h.BER"};
    QStringList paths;
    for (const QString& name : names) paths << QStringLiteral("C:\\data\\") + name;
    view->addFiles(paths);
    EXPECT_EQ(rows(view), QStringList({"a.ber|BER|Binary", "b.txt.ber|BER|Hex", "c_hex.per|Aligned PER|Hex",
                                       "d_txt.uper|Unaligned PER|Hex", "e.csv|CSV|AUTO",
                                       "f.txt|ASN.1 Value Notation|", "g.xml|BER|Binary", "h.BER|BER|Binary"}));
    // The backslashes became slashes; the tool tip is the full path.
    EXPECT_EQ(view->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("C:/data/a.ber"));
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Encoding Rules       "));
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("File Format"));
    EXPECT_FALSE(view->model()->headerData(3, Qt::Horizontal).isValid());
}

// Picked with the mouse: CSV turns "Hex" into "AUTO", XER empties the format and locks it, a
// change between binary rules keeps "Hex", and a binary rule after CSV starts at "Binary".
TEST_F(FileListTest, TheDropDownEditorsKeepRulesAndFormatsConsistent) {
    showPage(EncFilesPageId);
    WizardFileListView* view = wizard->encFilesView();
    view->addFiles({root + "/one.txt.ber", root + "/two.txt.ber"});
    QAbstractItemModel* model = view->model();

    pick(view, 0, 1, QStringLiteral("CSV"));
    EXPECT_EQ(rows(view).at(0), QStringLiteral("one.txt.ber|CSV|AUTO"));
    pick(view, 0, 2, QStringLiteral("UTF-8"));
    EXPECT_EQ(rows(view).at(0), QStringLiteral("one.txt.ber|CSV|UTF-8"));
    pick(view, 0, 1, QStringLiteral("BER"));
    EXPECT_EQ(rows(view).at(0), QStringLiteral("one.txt.ber|BER|Binary"));
    pick(view, 0, 1, QStringLiteral("XER"));
    EXPECT_EQ(rows(view).at(0), QStringLiteral("one.txt.ber|XER|"));
    EXPECT_FALSE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    clickCell(view, 0, 2);
    EXPECT_EQ(view->indexWidget(model->index(0, 2)), nullptr);

    // The format editor of a "Hex" row opens on "Hex".
    clickCell(view, 1, 2);
    auto* formats = qobject_cast<QComboBox*>(view->indexWidget(model->index(1, 2)));
    ASSERT_NE(formats, nullptr);
    EXPECT_EQ(formats->objectName(), QStringLiteral("WizardFileFormatComboBox"));
    EXPECT_EQ(formats->currentText(), QStringLiteral("Hex"));
    QTest::keyClick(formats, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([view, model] { return view->indexWidget(model->index(1, 2)) == nullptr; }, 2000));
    EXPECT_EQ(rows(view).at(1), QStringLiteral("two.txt.ber|BER|Hex"));
    pick(view, 1, 1, QStringLiteral("DER"));
    EXPECT_EQ(rows(view).at(1), QStringLiteral("two.txt.ber|DER|Hex"));

    // A click that leaves two rows selected opens no editor.
    clickCell(view, 0, 0);
    clickCell(view, 1, 1, Qt::ShiftModifier);
    EXPECT_EQ(view->indexWidget(model->index(1, 1)), nullptr);
}

// By file name without regard to case, a dot before a digit; two paths that differ in case
// only both stay, in the order they stood.
TEST_F(FileListTest, SortingKeepsEveryRow) {
    showPage(EncFilesPageId);
    WizardFileListView* view = wizard->encFilesView();
    view->addFiles({"/d/B2.ber", "/d/b.ber", "/d/a.ber", "/d/A.ber", "/d/c.csv"});
    QHeaderView* header = view->horizontalHeader();
    EXPECT_FALSE(header->isSortIndicatorShown());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(0) + 5, header->height() / 2));
    EXPECT_EQ(rows(view), QStringList({"a.ber|BER|Binary", "A.ber|BER|Binary", "b.ber|BER|Binary",
                                       "B2.ber|BER|Binary", "c.csv|CSV|AUTO"}));
    EXPECT_TRUE(header->isSortIndicatorShown());
    // Descending by format: rows without a format would come last; equal keys keep their order.
    view->model()->sort(2, Qt::DescendingOrder);
    EXPECT_EQ(rows(view).first(), QStringLiteral("B2.ber|BER|Binary"));
    EXPECT_EQ(rows(view).last(), QStringLiteral("c.csv|CSV|AUTO"));
    EXPECT_EQ(rows(view).size(), 5);
    EXPECT_EQ(rows(view).filter(QRegularExpression("^a\\.ber", QRegularExpression::CaseInsensitiveOption)).size(), 2);
    // A new row: the list is no longer sorted.
    view->addFiles({"/d/z.ber"});
    EXPECT_FALSE(header->isSortIndicatorShown());
}

// The selection stays on its files over a sort.
TEST_F(FileListTest, TheSelectionFollowsItsFilesOverASort) {
    showPage(Asn1FilesPageId);
    WizardFileListView* view = wizard->asn1FilesView();
    view->addFiles({"/s/c.asn", "/s/a.asn", "/s/b.asn"});
    clickCell(view, 0, 0);
    view->model()->sort(0, Qt::AscendingOrder);
    EXPECT_EQ(rows(view), QStringList({"a.asn", "b.asn", "c.asn"}));
    EXPECT_EQ(selectedRows(view), QList<int>({2}));
}

// Only listed files: the message, with " is" for one file and "s are" for several; a mixed
// list adds the new files silently.
TEST_F(FileListTest, ListedFilesAreNotAddedTwice) {
    showPage(Asn1FilesPageId);
    WizardFileListView* view = wizard->asn1FilesView();
    view->addFiles({"/s/a.asn", "/s/b.asn"});
    PromptService::clear();
    view->addFiles({"/s/a.asn"});
    view->addFiles({"/s/a.asn", "/s/b.asn"});
    view->addFiles({"/s/a.asn", "/s/c.asn", "/s/A.asn"});
    const QList<PromptRecord> asked = PromptService::asked();
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).kind, PromptRecord::Warning);
    EXPECT_EQ(asked.at(0).text, QStringLiteral("No files added. The file is already included in the list."));
    EXPECT_EQ(asked.at(1).text, QStringLiteral("No files added. The files are already included in the list."));
    EXPECT_EQ(asked.at(0).title, QStringLiteral("Quillet"));
    EXPECT_EQ(view->paths().size(), 4);
}

// Move Up of rows 1-2 of five puts row 0 below them and selects rows 0-1; Move Down is
// disabled at the end of the list.
TEST_F(FileListTest, MoveUpAndDownMoveTheSelectedRange) {
    showPage(Asn1FilesPageId);
    WizardFileListView* view = wizard->asn1FilesView();
    view->addFiles({"/s/0.asn", "/s/1.asn", "/s/2.asn", "/s/3.asn", "/s/4.asn"});
    clickCell(view, 1, 0);
    clickCell(view, 2, 0, Qt::ShiftModifier);
    ASSERT_EQ(selectedRows(view), QList<int>({1, 2}));
    EXPECT_TRUE(view->button(WizardFileListView::MoveUpButton)->isEnabled());
    click(view->button(WizardFileListView::MoveUpButton));
    EXPECT_EQ(rows(view), QStringList({"1.asn", "2.asn", "0.asn", "3.asn", "4.asn"}));
    EXPECT_EQ(selectedRows(view), QList<int>({0, 1}));
    EXPECT_FALSE(view->button(WizardFileListView::MoveUpButton)->isEnabled());
    click(view->button(WizardFileListView::MoveDownButton));
    EXPECT_EQ(rows(view), QStringList({"0.asn", "1.asn", "2.asn", "3.asn", "4.asn"}));
    EXPECT_EQ(selectedRows(view), QList<int>({1, 2}));

    clickCell(view, 3, 0);
    clickCell(view, 4, 0, Qt::ShiftModifier);
    EXPECT_FALSE(view->button(WizardFileListView::MoveDownButton)->isEnabled());
    EXPECT_TRUE(view->button(WizardFileListView::MoveUpButton)->isEnabled());
    // Two blocks are no range: neither moves.
    clickCell(view, 0, 0);
    clickCell(view, 2, 0, Qt::ControlModifier);
    EXPECT_FALSE(view->button(WizardFileListView::MoveUpButton)->isEnabled());
    EXPECT_FALSE(view->button(WizardFileListView::MoveDownButton)->isEnabled());
    EXPECT_TRUE(view->button(WizardFileListView::RemoveButton)->isEnabled());
}

// Removing rows 1 and 3 of five selects the row now at 1; removing the last rows selects the
// new last one; a Ctrl-click on the only selected row keeps it selected.
TEST_F(FileListTest, RemovingRowsSelectsTheRowThatTookTheirPlace) {
    showPage(Asn1FilesPageId);
    WizardFileListView* view = wizard->asn1FilesView();
    view->addFiles({"/s/0.asn", "/s/1.asn", "/s/2.asn", "/s/3.asn", "/s/4.asn"});
    clickCell(view, 1, 0);
    clickCell(view, 3, 0, Qt::ControlModifier);
    click(view->button(WizardFileListView::RemoveButton));
    EXPECT_EQ(rows(view), QStringList({"0.asn", "2.asn", "4.asn"}));
    EXPECT_EQ(selectedRows(view), QList<int>({1}));
    clickCell(view, 1, 0, Qt::ControlModifier);
    EXPECT_EQ(selectedRows(view), QList<int>({1}));
    clickCell(view, 2, 0, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(rows(view), QStringList({"0.asn"}));
    EXPECT_EQ(selectedRows(view), QList<int>({0}));
    click(view->button(WizardFileListView::RemoveAllButton));
    EXPECT_TRUE(rows(view).isEmpty());
    EXPECT_FALSE(view->button(WizardFileListView::RemoveAllButton)->isEnabled());
    EXPECT_FALSE(view->button(WizardFileListView::RemoveButton)->isEnabled());
}

// A standard's folder gives its ".asn" files only.
TEST_F(FileListTest, AStandardFolderAddsItsAsnFiles) {
    const QString folder = root + "/standard";
    QDir().mkpath(folder);
    for (const char* name : {"a.asn", "b.ASN", "c.asn1"}) {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    WizardFileListView* view = wizard->asn1FilesView();
    view->loadDirectory(folder);
    EXPECT_EQ(view->paths(), QStringList({folder + "/a.asn"}));
    EXPECT_TRUE(view->button(WizardFileListView::RemoveAllButton)->isEnabled());
    view->loadDirectory(QString());
    view->clearFiles(false);
    EXPECT_EQ(view->paths().size(), 1);
    view->clearFiles(true);
    EXPECT_TRUE(view->paths().isEmpty());
}

// The rows become documents: the format gives the content flags.
TEST_F(FileListTest, EncodingRowsBecomeDocumentsWithTheFormatsFlags) {
    WizardFileListView* view = wizard->encFilesView();
    view->addFiles({"/e/1.csv", "/e/2.csv", "/e/3.csv", "/e/4.xer", "/e/5.txt.ber", "/e/6.per"});
    QAbstractItemModel* model = view->model();
    model->setData(model->index(1, 2), QStringLiteral("Text"), Qt::EditRole);
    model->setData(model->index(2, 2), QStringLiteral("UTF-8"), Qt::EditRole);
    Asn1Project project(nullptr, root + "/p.qlproj", ProductC);
    view->addFilesToProject(&project);
    const struct {
        int flags;
        int rule;
    } expected[] = {{0x20, RuleCsv}, {0x22, RuleCsv}, {0x30, RuleCsv}, {2, RuleXer}, {3, RuleBer}, {1, RulePer}};
    ASSERT_EQ(project.encodingFiles().size(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* file = qobject_cast<EncodingFile*>(project.encodingFiles().at(i));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->contentFlags(), expected[i].flags) << i;
        EXPECT_EQ(file->rule(), expected[i].rule) << i;
        EXPECT_TRUE(file->pduName().isEmpty());
    }

    WizardFileListView* users = wizard->userFilesView();
    users->addFiles({"/u/b.c", "/u/a.h"});
    users->addFilesToProject(&project);
    ASSERT_EQ(project.userFiles().size(), 2);
    EXPECT_EQ(project.userFiles().at(0)->fileName(), QStringLiteral("a.h"));  // in file-name order
}

}  // namespace
