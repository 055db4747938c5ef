// The wizard's pages and navigation: the preselected type and the step count, the proposed
// names, a typed name that stays, Finish on the first page, and the cross-compilation boxes of
// C and C++ projects.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "ide/bridge/encoding_rules.h"
#include "ide/wizards/tests/new_project_test_support.h"
#include "ide/wizards/wizard_asn1_standards_view.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

using newProjectTest::NewProjectTest;

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// A stored type outside 1 to 4 preselects the basic project with five steps; types 1 to 4
// have six, page 5 coming and going with the type.
TEST_F(NewProjectTest, TheStoredTypeIsPreselectedWithItsStepCount) {
    const struct {
        int stored;
        int type;
        const char* title;
    } cases[] = {{5, 0, "New Project Wizard - Step 1 of 5"}, {-1, 0, "New Project Wizard - Step 1 of 5"},
                 {0, 0, "New Project Wizard - Step 1 of 5"}, {1, 1, "New Project Wizard - Step 1 of 6"},
                 {2, 2, "New Project Wizard - Step 1 of 6"}, {3, 3, "New Project Wizard - Step 1 of 6"},
                 {4, 4, "New Project Wizard - Step 1 of 6"}};
    for (const auto& c : cases) {
        auto wizard = makeWizard(c.stored);
        wizard->show();
        EXPECT_EQ(wizard->productType(), c.type) << c.stored;
        EXPECT_EQ(wizard->windowTitle(), QString::fromLatin1(c.title)) << c.stored;
        EXPECT_EQ(wizard->page(UserFilesPageId) != nullptr, c.type != 0) << c.stored;
        EXPECT_EQ(wizard->form().pelorinProjectTypeRadioButton->isChecked(), c.type == 0);
        EXPECT_TRUE(wizard->form().ptHintLabel->text().contains(c.type == 0 ? "ASN.1 project" : "Tessal"));
    }

    auto wizard = makeWizard(0);
    wizard->show();
    click(wizard->form().javaProjectTypeRadioButton);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard - Step 1 of 6"));
    ASSERT_NE(wizard->page(UserFilesPageId), nullptr);
    while (wizard->currentId() != EncFilesPageId) wizard->next();
    wizard->next();
    EXPECT_EQ(wizard->currentId(), UserFilesPageId);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard - Step 6 of 6"));
    while (wizard->currentId() != ProjectTypePageId) wizard->back();
    click(wizard->form().pelorinProjectTypeRadioButton);
    EXPECT_EQ(wizard->page(UserFilesPageId), nullptr);
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("New Project Wizard - Step 1 of 5"));
}

// The proposals skip the names of existing project files and drop a trailing number.
TEST_F(NewProjectTest, ProposedNamesAreUniqueInTheLocation) {
    touch(location + "/Untitled.qlproj");
    auto wizard = makeWizard();
    EXPECT_EQ(wizard->form().nameLineEdit->text(), QStringLiteral("Untitled_1"));
    touch(location + "/Untitled_1.qlproj");
    EXPECT_EQ(wizard->uniqueProjectName(QStringLiteral("Untitled_1")), QStringLiteral("Untitled_2"));
    EXPECT_EQ(wizard->uniqueProjectName(QStringLiteral("Spec_12")), QStringLiteral("Spec"));
    EXPECT_EQ(wizard->uniqueProjectName(QStringLiteral("Spec_x")), QStringLiteral("Spec_x"));
    EXPECT_EQ(wizard->uniqueProjectName(QStringLiteral("_7")), QString());
    wizard->form().locationComboBox->setEditText(root + "/missing");
    EXPECT_EQ(wizard->uniqueProjectName(QStringLiteral("Untitled_3")), QStringLiteral("Untitled_3"));
}

// A typed name stays through template and location changes; emptied, proposals come back,
// alternating between the empty project's and the standard's.
TEST_F(NewProjectTest, ATypedNameSurvivesTemplateAndLocationChanges) {
    useStandards();
    auto wizard = makeWizard();
    wizard->show();
    wizard->next();
    QLineEdit* name = wizard->form().nameLineEdit;
    EXPECT_EQ(name->text(), QStringLiteral("Untitled"));
    click(wizard->form().asn1StandardsRadioButton);
    EXPECT_EQ(name->text(), QStringLiteral("Protocol_V123"));
    click(wizard->form().emptyProjectRadioButton);
    EXPECT_EQ(name->text(), QStringLiteral("Untitled"));

    name->selectAll();
    QTest::keyClicks(name, QStringLiteral("Mine"));
    click(wizard->form().asn1StandardsRadioButton);
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));
    const QString other = root + "/other";
    QDir().mkpath(other);
    wizard->form().locationComboBox->setEditText(other);
    EXPECT_EQ(wizard->currentLocation(), other);
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));

    name->selectAll();
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    click(wizard->form().emptyProjectRadioButton);
    EXPECT_EQ(name->text(), QStringLiteral("Untitled"));
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
    // A location that is no folder disables Next; typing an existing one adds it.
    wizard->form().locationComboBox->setEditText(root + "/nowhere");
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    // (also the folders passed through on the way).
    QComboBox* locations = wizard->form().locationComboBox;
    EXPECT_LT(locations->findText(root), 0);
    locations->lineEdit()->clear();
    QTest::keyClicks(locations->lineEdit(), root);
    EXPECT_GE(locations->findText(root), 0);
    EXPECT_GE(locations->findText(QStringLiteral("/")), 0);
    EXPECT_LT(locations->findText(root.left(root.size() - 1)), 0);
    EXPECT_EQ(wizard->currentLocation(), root);
    EXPECT_EQ(locations->currentText(), root);
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
}

// Finish stays disabled on the first page until another page was shown.
TEST_F(NewProjectTest, FinishWaitsOnTheFirstPageUntilAnotherPageWasShown) {
    saveUserDefaults(ProductC, {RuleBer});
    auto wizard = makeWizard(1);
    wizard->show();
    EXPECT_EQ(wizard->currentId(), ProjectTypePageId);
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isEnabled());
    click(wizard->form().cppProjectTypeRadioButton);
    click(wizard->form().cProjectTypeRadioButton);
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isEnabled());
    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectNamePageId);
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
    clickWizardButton(*wizard, QWizard::BackButton);
    EXPECT_EQ(wizard->currentId(), ProjectTypePageId);
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
}

// The C box shows for type 1 only, the C++ box for type 2 only.
TEST_F(NewProjectTest, EachCrossCompilationBoxShowsForItsTypeOnly) {
    useToolChains();
    auto wizard = makeWizard(0);
    wizard->show();
    QGroupBox* c = wizard->form().cCrossCompileGroupBox;
    QGroupBox* cpp = wizard->form().cppCrossCompileGroupBox;
    EXPECT_EQ(wizard->form().cPlatformsComboBox->count(), 2);
    EXPECT_EQ(wizard->form().cPlatformsComboBox->itemText(0), QStringLiteral("Linux AMD64"));
    EXPECT_EQ(wizard->form().cPlatformsComboBox->itemText(1), QStringLiteral("MS Windows Intel x86"));
    const struct {
        QRadioButton* button;
        bool c;
        bool cpp;
    } cases[] = {{wizard->form().cProjectTypeRadioButton, true, false},
                 {wizard->form().cppProjectTypeRadioButton, false, true},
                 {wizard->form().javaProjectTypeRadioButton, false, false},
                 {wizard->form().csharpProjectTypeRadioButton, false, false},
                 {wizard->form().pelorinProjectTypeRadioButton, false, false}};
    for (const auto& k : cases) {
        click(k.button);
        EXPECT_EQ(c->isVisible(), k.c) << k.button->objectName().toStdString();
        EXPECT_EQ(cpp->isVisible(), k.cpp) << k.button->objectName().toStdString();
    }
}

// Without target platforms a box never shows, whatever was stored.
TEST_F(NewProjectTest, WithoutPlatformsTheBoxNeverShows) {
    settings->setCRad1AvivEnabled(true);
    auto wizard = makeWizard(1);
    wizard->show();
    EXPECT_FALSE(wizard->form().cCrossCompileGroupBox->isVisible());
    EXPECT_EQ(wizard->form().cPlatformsComboBox->count(), 0);
    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectNamePageId);
    EXPECT_TRUE(PromptService::asked().isEmpty());
}

// Next with the C box checked refuses an empty field and a file of another platform, storing
// the known files all the same; a fitting file passes and becomes the project's.
TEST_F(NewProjectTest, TheCBoxChecksTheRad1avivFileOnNext) {
    useToolChains();
    const QString windows = root + "/tools/c/rad1aviv.win";
    const QString linux = root + "/tools/c/rad1aviv.lnx";
    auto wizard = makeWizard(1);
    wizard->show();
    QGroupBox* box = wizard->form().cCrossCompileGroupBox;
    ASSERT_TRUE(box->isVisible());
    box->setChecked(true);
    QComboBox* platforms = wizard->form().cPlatformsComboBox;
    platforms->setCurrentIndex(platforms->findText(QStringLiteral("Linux AMD64")));

    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectTypePageId);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).title, QStringLiteral("Project Settings Validation Warning"));
    EXPECT_TRUE(PromptService::asked().at(0).text.contains(QStringLiteral("unspecified")));

    PromptService::clear();
    QTest::keyClicks(wizard->form().cRad1avivFileLineEdit, windows);
    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectTypePageId);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_TRUE(PromptService::asked().at(0).text.contains(QStringLiteral("does not match the selected platform")));
    EXPECT_EQ(settings->cRad1AvivFiles(), QStringList({windows}));

    // The browse button: a refused file changes nothing, its folder joins the locations.
    PromptService::clear();
    PromptService::queueAnswer(windows);
    click(wizard->form().cRad1avivBrowseButton);
    EXPECT_EQ(wizard->form().cRad1avivFileLineEdit->text(), windows);
    EXPECT_GE(wizard->form().locationComboBox->findText(root + "/tools/c"), 0);
    EXPECT_EQ(wizard->form().locationComboBox->currentText(), location);
    PromptService::queueAnswer(linux);
    click(wizard->form().cRad1avivBrowseButton);
    EXPECT_EQ(wizard->form().cRad1avivFileLineEdit->text(), linux);

    PromptService::clear();
    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectNamePageId);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(wizard->rad1avivPath(), linux);
    EXPECT_EQ(settings->cRad1AvivFiles(), QStringList({linux}));

    // Another platform shows the path known for it, none yet for Windows.
    wizard->back();
    platforms->setCurrentIndex(platforms->findText(QStringLiteral("MS Windows Intel x86")));
    EXPECT_TRUE(wizard->form().cRad1avivFileLineEdit->text().isEmpty());
    platforms->setCurrentIndex(platforms->findText(QStringLiteral("Linux AMD64")));
    EXPECT_EQ(wizard->form().cRad1avivFileLineEdit->text(), linux);
    // Unchecked, anything passes.
    box->setChecked(false);
    wizard->form().cRad1avivFileLineEdit->setText(QStringLiteral("nonsense"));
    clickWizardButton(*wizard, QWizard::NextButton);
    EXPECT_EQ(wizard->currentId(), ProjectNamePageId);
}

// The stored platform and check state come back in the next run when a stored file reads.
TEST_F(NewProjectTest, TheStoredPlatformComesBack) {
    useToolChains();
    const QString linux = root + "/tools/c/rad1aviv.lnx";
    settings->setCRad1AvivFiles({root + "/gone/rad1aviv.x", linux});
    settings->setCRad1AvivCurrentPlatform(QStringLiteral("Linux AMD64"));
    settings->setCRad1AvivEnabled(true);
    auto wizard = makeWizard(1);
    EXPECT_EQ(wizard->form().cPlatformsComboBox->currentText(), QStringLiteral("Linux AMD64"));
    EXPECT_EQ(wizard->form().cRad1avivFileLineEdit->text(), linux);
    EXPECT_TRUE(wizard->form().cCrossCompileGroupBox->isChecked());
    EXPECT_EQ(wizard->rad1avivPath(), linux);
}

// Page 3 is filled from the chosen standard once: the user's edits stay when it is shown again
// with the same standard; another standard or the empty template clears it.
TEST_F(NewProjectTest, TheAsn1PageIsFilledOncePerStandard) {
    const QString standards = useStandards();
    auto wizard = makeWizard(1);
    wizard->show();
    wizard->next();
    click(wizard->form().asn1StandardsRadioButton);
    wizard->next();
    wizard->next();
    ASSERT_EQ(wizard->currentId(), Asn1FilesPageId);
    WizardFileListView* list = wizard->asn1FilesView();
    ASSERT_EQ(list->paths().size(), 2);
    list->addFiles({root + "/mine.asn"});
    wizard->back();
    wizard->next();
    EXPECT_EQ(list->paths().size(), 3);

    wizard->back();
    wizard->back();
    WizardAsn1StandardsView* view = wizard->standardsView();
    auto* model = view->model();
    const QModelIndex std = model->index(0, 0, view->rootIndex()).sibling(1, 0);  // "Std"
    const QModelIndex r10 = model->index(1, 0, std);                              // "Std/R.1.0"
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(r10).center());
    ASSERT_EQ(view->selectedDirectory(), standards + "/Std/R.1.0");
    EXPECT_EQ(wizard->form().nameLineEdit->text(), QStringLiteral("Std_R10"));
    EXPECT_TRUE(list->paths().isEmpty());
    wizard->next();
    wizard->next();
    EXPECT_EQ(list->paths(), QStringList({standards + "/Std/R.1.0/std.asn"}));
    wizard->back();
    wizard->back();
    click(wizard->form().emptyProjectRadioButton);
    EXPECT_TRUE(list->paths().isEmpty());
    wizard->next();
    wizard->next();
    EXPECT_TRUE(list->paths().isEmpty());
}

// Browse... starts at the typed location; a chosen folder becomes the location text, a
// cancelled choice changes nothing.
TEST_F(NewProjectTest, BrowseChoosesTheLocation) {
    auto wizard = makeWizard();
    wizard->show();
    wizard->next();
    const QString chosen = root + "/chosen";
    QDir().mkpath(chosen);
    PromptService::queueAnswer(QString());
    click(wizard->form().browseLocationButton);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).kind, PromptRecord::Directory);
    EXPECT_EQ(PromptService::asked().at(0).title, QStringLiteral("Select Project Location"));
    EXPECT_EQ(PromptService::asked().at(0).directory, location);
    EXPECT_EQ(wizard->form().locationComboBox->currentText(), location);
    PromptService::queueAnswer(chosen);
    click(wizard->form().browseLocationButton);
    EXPECT_EQ(wizard->form().locationComboBox->currentText(), chosen);
    EXPECT_EQ(wizard->currentLocation(), chosen);
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
}

}  // namespace
