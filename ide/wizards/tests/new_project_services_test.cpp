// The wizard's services to its companion widgets: the listing of a standard's ASN.1 files, the
// project-file chooser and its filters, the location list and the list font.
#include <QFont>
#include <QListWidget>

#include "ide/wizards/tests/new_project_test_support.h"

namespace {

using newProjectTest::NewProjectTest;

// Only visible files whose names end with ".asn" (letter case counting), sorted ignoring case;
// a folder named like a file is no file.
TEST_F(NewProjectTest, Asn1FilesInDirectoryListsTheAsnFilesInNameOrder) {
    const QString dir = newProjectTest::copyFixture(QStringLiteral("listing"));
    QStringList files{QStringLiteral("kept")};
    asn1FilesInDirectory(dir, files);
    EXPECT_EQ(files, QStringList({QStringLiteral("kept"), dir + "/A.asn", dir + "/b.asn"}));
    QStringList none;
    asn1FilesInDirectory(QString(), none);
    asn1FilesInDirectory(dir + "/missing", none);
    EXPECT_TRUE(none.isEmpty());
}

// The chooser's filter follows the page and the project type; a cancelled choice changes
// nothing, a made one is remembered and its folder joins the locations.
TEST_F(NewProjectTest, SelectProjectFileOffersTheFiltersOfThePageAndType) {
    const QString qlproj = QStringLiteral("Quillet projects (*.qlproj)");
    const struct {
        int type;
        int page;
        QString filter;
    } cases[] = {
        {1, EncFilesPageId, qlproj + ";;Tessal C GUI projects (*.vyrguiprj)"},
        {1, UserFilesPageId, qlproj},
        {1, ProjectSettingsPageId, qlproj + ";;Tessal C GUI projects (*.vyrguiprj);;Tessal C command files (*.cmd)"},
        {0, ProjectSettingsPageId, qlproj + ";;Pelorin GUI projects (*.vyrplguiprj);;Pelorin command files (*.cmd)"},
        {0, EncFilesPageId, qlproj + ";;Pelorin GUI projects (*.vyrplguiprj);;Pelorin command files (*.cmd)"},
        {3, Asn1FilesPageId,
         qlproj + ";;Tessal Java GUI projects (*.vyrgujprj);;Tessal Java command files (*.cmd)"},
        {2, EncFilesPageId, qlproj},
    };
    for (const auto& c : cases) {
        auto wizard = makeWizard(c.type);
        wizard->show();
        while (wizard->currentId() != c.page) wizard->next();
        PromptService::clear();
        PromptService::queueAnswer(QString());  // cancelled
        QString fileName;
        QString hint = QStringLiteral("untouched");
        const int locations = wizard->form().locationComboBox->count();
        EXPECT_FALSE(wizard->selectProjectFile(fileName, &hint));
        ASSERT_EQ(PromptService::asked().size(), 1);
        EXPECT_EQ(PromptService::asked().at(0).filter, c.filter) << c.type << " " << c.page;
        EXPECT_EQ(PromptService::asked().at(0).title, QStringLiteral("Select Project File..."));
        EXPECT_EQ(PromptService::asked().at(0).directory, wizard->currentLocation());
        EXPECT_TRUE(fileName.isEmpty());
        EXPECT_EQ(hint, QStringLiteral("untouched"));
        EXPECT_EQ(wizard->form().locationComboBox->count(), locations);
    }

    auto wizard = makeWizard(1);
    const QString other = root + "/other";
    QDir().mkpath(other);
    PromptService::queueAnswer(other + "/P.qlproj");
    QString fileName;
    QString hint;
    ASSERT_TRUE(wizard->selectProjectFile(fileName, &hint));
    EXPECT_EQ(fileName, other + "/P.qlproj");
    EXPECT_EQ(hint, QStringLiteral("Tessal C_verified"));
    EXPECT_EQ(wizard->form().locationComboBox->findText(other), wizard->form().locationComboBox->count() - 1);
    EXPECT_EQ(wizard->currentLocation(), other);
    // The next choice starts at the file chosen before.
    PromptService::clear();
    PromptService::queueAnswer(QString());
    QString again;
    EXPECT_FALSE(wizard->selectProjectFile(again, nullptr));
    EXPECT_EQ(PromptService::asked().at(0).directory, other + "/P.qlproj");
}

// A known folder gives its index and adds nothing; a missing one -1; a new existing folder
// is appended and counts as the location without becoming the combo's entry.
TEST_F(NewProjectTest, AddLocationFindsAddsOrRefuses) {
    auto wizard = makeWizard();
    QComboBox* combo = wizard->form().locationComboBox;
    const int known = combo->findText(location);
    ASSERT_GE(known, 0);
    const int count = combo->count();
    EXPECT_EQ(wizard->addLocation(location), known);
    EXPECT_EQ(combo->count(), count);
    EXPECT_EQ(wizard->addLocation(root + "/missing"), -1);
    EXPECT_EQ(combo->count(), count);
    const QString fresh = root + "/fresh";
    QDir().mkpath(fresh);
    const int current = combo->currentIndex();
    EXPECT_EQ(wizard->addLocation(fresh), count);
    EXPECT_EQ(combo->count(), count + 1);
    EXPECT_EQ(wizard->currentLocation(), fresh);
    EXPECT_EQ(combo->currentIndex(), current);
}

// A 9-point list becomes 8 points and not bold; an 8-point one keeps its size.
TEST_F(NewProjectTest, ListFontIsOnePointSmallerAboveEightPoints) {
    const struct {
        qreal before;
        qreal after;
    } cases[] = {{9, 8}, {8, 8}, {12.5, 11.5}};
    for (const auto& c : cases) {
        QListWidget list;
        QFont font = list.font();
        font.setPointSizeF(c.before);
        font.setBold(true);
        list.setFont(font);
        applyWizardListFont(&list);
        EXPECT_EQ(list.font().pointSizeF(), c.after) << c.before;
        EXPECT_FALSE(list.font().bold());
    }
}

TEST_F(NewProjectTest, StepTitleCountsFiveStepsForTheBasicProject) {
    EXPECT_EQ(newProjectStepTitle(0, ProductNone), QStringLiteral("New Project Wizard - Step 1 of 5"));
    EXPECT_EQ(newProjectStepTitle(4, ProductC), QStringLiteral("New Project Wizard - Step 5 of 6"));
    EXPECT_EQ(newProjectStepTitle(5, ProductCsharp), QStringLiteral("New Project Wizard - Step 6 of 6"));
}

}  // namespace
