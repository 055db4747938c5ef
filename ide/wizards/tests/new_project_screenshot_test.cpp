// The picture of the wizard on its encodings page with the guessed rows.
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include "ide/wizards/tests/new_project_test_support.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

using newProjectTest::NewProjectTest;

TEST_F(NewProjectTest, ScreenshotOfTheEncodingsPage) {
    auto wizard = makeWizard(1);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    while (wizard->currentId() != EncFilesPageId) wizard->next();
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard - Step 5 of 6"));
    WizardFileListView* view = wizard->encFilesView();
    QStringList paths;
    for (const char* name : {"a.ber", "b.txt.ber", "c_hex.per", "d_txt.uper", "e.csv", "f.txt", "g.xml", "h.BER"})
        paths << location + "/" + QString::fromLatin1(name);
    view->addFiles(paths);
    QHeaderView* header = view->horizontalHeader();
    EXPECT_EQ(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File Name"));
    EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Encoding Rules       "));
    EXPECT_EQ(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("File Format"));
    // Every column shows: the rule and format columns are as wide as their contents at least.
    for (int section = 0; section < 3; ++section) EXPECT_GT(header->sectionSize(section), 30) << section;
    EXPECT_GE(view->rowHeight(0) * 8, 8 * view->fontMetrics().height());
    EXPECT_GT(view->viewport()->height(), view->rowViewportPosition(7) + view->rowHeight(7));
    EXPECT_TRUE(view->button(WizardFileListView::RemoveAllButton)->isEnabled());
    QApplication::processEvents();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(wizard.get(), QStringLiteral("new-project-wizard"), &error))
        << error.toStdString();
}

// The first page of a C project with its cross-compilation box.
TEST_F(NewProjectTest, ScreenshotOfTheProjectTypePage) {
    useToolChains();
    auto wizard = makeWizard(1);
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    EXPECT_TRUE(wizard->form().cCrossCompileGroupBox->isVisible());
    EXPECT_FALSE(wizard->form().labelVerticalSpaceReserver->isVisible());
    QApplication::processEvents();
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(wizard.get(), QStringLiteral("new-project-wizard-type"), &error))
        << error.toStdString();
}

}  // namespace
