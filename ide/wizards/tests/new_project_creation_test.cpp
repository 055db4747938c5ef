// Finish: the checks of the name, the project file's path, the project made from the chosen
// settings, rules and files, a failed save that keeps the wizard open with its settings, and a
// refused first page that writes nothing.
#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/wizards/tests/new_project_test_support.h"
#include "ide/wizards/wizard_asn1_standards_view.h"
#include "ide/wizards/wizard_file_list_view.h"

namespace {

using newProjectTest::NewProjectTest;

const QString kTitle = QStringLiteral("New Project Wizard");

class CreationTest : public NewProjectTest {
protected:
    // A wizard on page 1 with BER checked (the user defaults of C projects).
    std::unique_ptr<NewProjectWizard> wizardOnNamePage() {
        auto wizard = makeWizard(1);
        wizard->show();
        wizard->next();
        return wizard;
    }
    void SetUp() override {
        NewProjectTest::SetUp();
        saveUserDefaults(ProductC, {RuleBer});
    }
    static void finish(NewProjectWizard& wizard, const QString& name) {
        wizard.form().nameLineEdit->setText(name);
        PromptService::clear();
        wizard.accept();
    }
    QStringList projectFiles() const {
        return QDir(location).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden);
    }
};

// The project file is the name with ".qlproj" appended unless it ends so (letter case
// counting); blanks and inner dots are names like any other.
TEST_F(CreationTest, TheNameGivesTheProjectFile) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {{"A.b", "A.b.qlproj"}, {"A.qlproj", "A.qlproj"}, {"A.QLPROJ", "A.QLPROJ.qlproj"},
                 {"x..y", "x..y.qlproj"}, {"  ", "  .qlproj"}};
    for (const auto& c : cases) {
        auto wizard = wizardOnNamePage();
        finish(*wizard, QString::fromLatin1(c.name));
        EXPECT_TRUE(PromptService::asked().isEmpty()) << c.name;
        EXPECT_EQ(wizard->result(), QDialog::Accepted) << c.name;
        const QString path = location + QLatin1Char('/') + QString::fromLatin1(c.file);
        EXPECT_TRUE(QFileInfo::exists(path)) << c.file;
        ASSERT_NE(wizard->project(), nullptr);
        EXPECT_EQ(wizard->project()->projectFilePath(), path);
        EXPECT_EQ(wizard->project()->productType(), ProductC);
        EXPECT_EQ(settings->newProjectType(), 1);
    }
}

// Refused names: the message, the wizard open, nothing written.
TEST_F(CreationTest, ForbiddenNamesAreRefusedWithTheirMessage) {
    const QString characters = QStringLiteral(
        "An Quillet project name cannot contain any of the following characters: \\ / ? : & * \" < > | # %.");
    const QString dots = QStringLiteral("An Quillet project name cannot be either of the following names: '.' or '..'.");
    const struct {
        QString name;
        QString message;
    } cases[] = {{"a#b", characters}, {"a/b", characters}, {"a\\b", characters}, {"50%", characters},
                 {"q?", characters},  {"x:y", characters}, {"a&b", characters},  {"*", characters},
                 {"\"", characters},  {"<", characters},   {">", characters},    {"|", characters},
                 {".", dots},         {"..", dots},        {"", "An Quillet project name cannot be empty."}};
    settings->setNewProjectType(3);
    for (const auto& c : cases) {
        auto wizard = wizardOnNamePage();
        settings->setNewProjectType(3);
        finish(*wizard, c.name);
        ASSERT_EQ(PromptService::asked().size(), 1) << c.name.toStdString();
        EXPECT_EQ(PromptService::asked().at(0).kind, PromptRecord::Warning);
        EXPECT_EQ(PromptService::asked().at(0).title, kTitle);
        EXPECT_EQ(PromptService::asked().at(0).text, c.message) << c.name.toStdString();
        EXPECT_NE(wizard->result(), QDialog::Accepted);
        EXPECT_TRUE(wizard->isVisible());
        EXPECT_EQ(wizard->project(), nullptr);
        EXPECT_EQ(settings->newProjectType(), 3);
    }
    EXPECT_TRUE(projectFiles().isEmpty());
}

// An existing project file of the name is not replaced.
TEST_F(CreationTest, AnExistingProjectIsNotReplaced) {
    {
        QFile existing(location + "/Test.qlproj");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("mine");
    }
    auto wizard = wizardOnNamePage();
    finish(*wizard, QStringLiteral("Test"));
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).text,
              QStringLiteral("The project cannot be created because another project named '%1' already exists.")
                  .arg(location + "/Test.qlproj"));
    EXPECT_EQ(projectFiles(), QStringList({"Test.qlproj"}));
    QFile existing(location + "/Test.qlproj");
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("mine"));
}

// A save that fails (a name longer than a file name may be) keeps the wizard open, and a
// second Finish with a short name still has the chosen settings and rules.
TEST_F(CreationTest, AFailedSaveKeepsTheWizardAndItsSettings) {
    auto wizard = wizardOnNamePage();
    wizard->next();
    click(wizard->form().instalDefaultRadioButton);
    clickRule(wizard->encRulesList(), RuleDer);
    clickRule(wizard->encRulesList(), RuleXer);
    const QList<int> chosen = settingIds(wizard->settingsSource()->settings());
    ASSERT_FALSE(chosen.isEmpty());
    const QString longName(300, QLatin1Char('n'));
    finish(*wizard, longName);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().at(0).text,
              QStringLiteral("The project '%1' cannot be created. Try changing the name or location.")
                  .arg(location + "/" + longName + ".qlproj"));
    EXPECT_EQ(wizard->project(), nullptr);
    EXPECT_NE(wizard->result(), QDialog::Accepted);
    EXPECT_TRUE(projectFiles().isEmpty());

    finish(*wizard, QStringLiteral("Short"));
    EXPECT_TRUE(PromptService::asked().isEmpty());
    ASSERT_NE(wizard->project(), nullptr);
    QList<int> ids = settingIds(wizard->project()->settings());
    EXPECT_EQ(ids.mid(0, chosen.size()), chosen);
    EXPECT_EQ(ids.mid(chosen.size()), QList<int>({RuleDer, RuleXer}));

    // The file holds them too.
    Asn1Project reread(nullptr, QString(), ProductNone);
    QString hint;
    ASSERT_TRUE(reread.load(location + "/Short.qlproj", hint));
    EXPECT_EQ(reread.productType(), ProductC);
    EXPECT_EQ(settingIds(reread.settings()).size(), ids.size());
    EXPECT_TRUE(reread.findSettingById(RuleDer) != nullptr);
    EXPECT_TRUE(reread.findSettingById(RuleXer) != nullptr);
    EXPECT_TRUE(reread.findSettingById(RuleBer) == nullptr);
}

// A refused rad1aviv file on the first page: the warning, and no project file at all.
TEST_F(CreationTest, ARefusedFirstPageWritesNoFile) {
    useToolChains();
    auto wizard = makeWizard(1);
    wizard->show();
    wizard->next();
    wizard->back();
    wizard->form().cCrossCompileGroupBox->setChecked(true);
    PromptService::clear();
    clickWizardButton(*wizard, QWizard::FinishButton);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_TRUE(PromptService::asked().at(0).text.contains(QStringLiteral("unspecified")));
    EXPECT_TRUE(projectFiles().isEmpty());
    EXPECT_EQ(wizard->project(), nullptr);
    EXPECT_TRUE(wizard->isVisible());

    // With a fitting file the project gets it, and the choices are stored for the next run.
    const QString linux = root + "/tools/c/rad1aviv.lnx";
    QComboBox* platforms = wizard->form().cPlatformsComboBox;
    platforms->setCurrentIndex(platforms->findText(QStringLiteral("Linux AMD64")));
    wizard->form().cRad1avivFileLineEdit->setText(linux);
    PromptService::clear();
    clickWizardButton(*wizard, QWizard::FinishButton);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    ASSERT_NE(wizard->project(), nullptr);
    EXPECT_EQ(wizard->project()->rad1avivFile(), linux);
    EXPECT_EQ(wizard->project()->platformName(), QStringLiteral("Linux AMD64"));
    EXPECT_EQ(projectFiles(), QStringList({"Untitled.qlproj"}));
    EXPECT_TRUE(settings->cRad1AvivEnabled());
    EXPECT_EQ(settings->cRad1AvivCurrentPlatform(), QStringLiteral("Linux AMD64"));
    EXPECT_FALSE(settings->cppRad1AvivEnabled());
}

// With a standard and page 3 never shown, every ".asn" file of the standard; with page 3
// shown, the list as the user left it.
TEST_F(CreationTest, AStandardGivesItsAsnFiles) {
    const QString standards = useStandards();
    auto wizard = wizardOnNamePage();
    click(wizard->form().asn1StandardsRadioButton);
    ASSERT_EQ(wizard->standardsView()->selectedDirectory(), standards + "/Protocol/V1.2.3");
    finish(*wizard, QStringLiteral("Std"));
    ASSERT_NE(wizard->project(), nullptr);
    QStringList files;
    for (const Document* document : wizard->project()->asn1Files()) files << document->filePath().fileName();
    EXPECT_EQ(files, QStringList({"extra.asn", "proto.asn"}));

    auto edited = wizardOnNamePage();
    click(edited->form().asn1StandardsRadioButton);
    edited->next();
    edited->next();
    ASSERT_EQ(edited->currentId(), Asn1FilesPageId);
    ASSERT_EQ(edited->asn1FilesView()->paths().size(), 2);
    edited->asn1FilesView()->clearFiles(true);
    edited->asn1FilesView()->addFiles({standards + "/Std/R.1.0/std.asn"});
    finish(*edited, QStringLiteral("Edited"));
    ASSERT_NE(edited->project(), nullptr);
    ASSERT_EQ(edited->project()->asn1Files().size(), 1);
    EXPECT_EQ(edited->project()->asn1Files().at(0)->filePath().fileName(), QStringLiteral("std.asn"));
}

// A basic project takes no user files, even when the list held some before the type changed.
TEST_F(CreationTest, ABasicProjectTakesNoUserFiles) {
    saveUserDefaults(ProductNone, {RuleBer});
    auto wizard = makeWizard(1);
    wizard->show();
    wizard->userFilesView()->addFiles({root + "/main.c"});
    click(wizard->form().pelorinProjectTypeRadioButton);
    wizard->next();
    finish(*wizard, QStringLiteral("Basic"));
    ASSERT_NE(wizard->project(), nullptr);
    EXPECT_TRUE(wizard->project()->userFiles().isEmpty());
    EXPECT_EQ(settings->newProjectType(), 0);

    auto c = makeWizard(1);
    c->show();
    c->userFilesView()->addFiles({root + "/main.c"});
    c->next();
    finish(*c, QStringLiteral("WithCode"));
    ASSERT_NE(c->project(), nullptr);
    ASSERT_EQ(c->project()->userFiles().size(), 1);
}

// "Save ... as the user defaults": the next run of the type starts from them.
TEST_F(CreationTest, SavedSelectionsBecomeTheUserDefaults) {
    auto wizard = makeWizard(2);
    wizard->show();
    while (wizard->currentId() != ProjectSettingsPageId) wizard->next();
    EXPECT_FALSE(wizard->form().userDefaultRadioButton->isEnabled());
    clickRule(wizard->encRulesList(), RuleOer);
    click(wizard->form().saveAsDefaultCheckBox);
    finish(*wizard, QStringLiteral("Cpp"));
    ASSERT_NE(wizard->project(), nullptr);

    auto next = makeWizard(2);
    EXPECT_TRUE(next->form().userDefaultRadioButton->isEnabled());
    EXPECT_TRUE(next->form().userDefaultRadioButton->isChecked());
    EXPECT_EQ(checkedRules(next->encRulesList()), QList<int>({RuleOer}));
}

}  // namespace
