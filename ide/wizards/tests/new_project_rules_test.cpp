// The settings page: where the initial settings come from and which encoding rules are checked,
// with "Select All" and "Clear All", the wizard's Next and Finish following the rules.
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>

#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/tests/new_project_test_support.h"

namespace {

using newProjectTest::NewProjectTest;

void goToSettingsPage(NewProjectWizard& wizard) {
    wizard.show();
    while (wizard.currentId() != ProjectSettingsPageId) wizard.next();
}

// Installation defaults hold no rule: nothing checked, "Clear All" disabled, and the wizard
// offers neither Next nor Finish on the settings page until a rule is checked.
TEST_F(NewProjectTest, InstallationDefaultsLeaveEveryRuleUnchecked) {
    auto wizard = makeWizard(1);
    goToSettingsPage(*wizard);
    EncRulesListWidget* rules = wizard->encRulesList();
    EXPECT_TRUE(wizard->form().instalDefaultRadioButton->isChecked());
    EXPECT_FALSE(wizard->form().userDefaultRadioButton->isEnabled());
    EXPECT_EQ(rules->count(), 10);
    EXPECT_EQ(rules->item(0)->text(), EncodingRules::longName(0));
    EXPECT_TRUE(checkedRules(rules).isEmpty());
    EXPECT_EQ(rules->checkedState(), EncRulesListWidget::NoneChecked);
    EXPECT_FALSE(rules->clearAllButton()->isEnabled());
    EXPECT_TRUE(rules->selectAllButton()->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(wizard->button(QWizard::FinishButton)->isEnabled());
    EXPECT_FALSE(wizard->settingsSource()->settings().isEmpty());
    for (int id : settingIds(wizard->settingsSource()->settings())) EXPECT_GT(id, 9);

    clickRule(rules, RuleBer);
    EXPECT_EQ(checkedRules(rules), QList<int>({RuleBer}));
    EXPECT_EQ(rules->checkedState(), EncRulesListWidget::SomeChecked);
    EXPECT_TRUE(rules->clearAllButton()->isEnabled());
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());
    EXPECT_TRUE(wizard->button(QWizard::FinishButton)->isEnabled());
    click(rules->clearAllButton());
    EXPECT_FALSE(wizard->button(QWizard::NextButton)->isEnabled());
    EXPECT_FALSE(rules->clearAllButton()->isEnabled());
}

// User defaults check exactly the rules they hold, and are offered only for the types that
// have them.
TEST_F(NewProjectTest, UserDefaultsCheckTheSavedRules) {
    saveUserDefaults(ProductC, {RuleDer, RuleUper});
    auto wizard = makeWizard(1);
    goToSettingsPage(*wizard);
    EXPECT_TRUE(wizard->form().userDefaultRadioButton->isChecked());
    EXPECT_TRUE(wizard->form().userDefaultRadioButton->isEnabled());
    EXPECT_EQ(checkedRules(wizard->encRulesList()), QList<int>({RuleDer, RuleUper}));
    EXPECT_TRUE(wizard->button(QWizard::NextButton)->isEnabled());

    // Java has none: the installation defaults take over, "User defaults" is disabled.
    wizard->back();
    wizard->back();
    click(wizard->form().javaProjectTypeRadioButton);
    EXPECT_TRUE(wizard->form().instalDefaultRadioButton->isChecked());
    EXPECT_FALSE(wizard->form().userDefaultRadioButton->isEnabled());
    EXPECT_TRUE(checkedRules(wizard->encRulesList()).isEmpty());
    click(wizard->form().cProjectTypeRadioButton);
    EXPECT_TRUE(wizard->form().userDefaultRadioButton->isChecked());
    EXPECT_EQ(checkedRules(wizard->encRulesList()), QList<int>({RuleDer, RuleUper}));
}

// For C# CER is not shown: "Select All" checks the nine others ("all"), and a CER checked
// before is not given to the project.
TEST_F(NewProjectTest, CsharpHidesCerAndSelectAllGivesNineRules) {
    auto wizard = makeWizard(1);
    goToSettingsPage(*wizard);
    EncRulesListWidget* rules = wizard->encRulesList();
    clickRule(rules, RuleCer);
    ASSERT_EQ(checkedRules(rules), QList<int>({RuleCer}));
    wizard->back();
    wizard->back();
    click(wizard->form().csharpProjectTypeRadioButton);
    EXPECT_TRUE(rules->item(RuleCer)->isHidden());
    // Loading the C# defaults leaves the hidden mark alone; it no longer counts.
    EXPECT_EQ(rules->item(RuleCer)->checkState(), Qt::Checked);
    EXPECT_EQ(rules->checkedState(), EncRulesListWidget::NoneChecked);
    wizard->next();
    wizard->next();
    QSignalSpy changes(rules, &EncRulesListWidget::encRulesChanged);
    click(rules->selectAllButton());
    EXPECT_EQ(checkedRules(rules).size(), 9);
    EXPECT_EQ(rules->checkedState(), EncRulesListWidget::AllChecked);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0).toInt(), EncRulesListWidget::AllChecked);
    EXPECT_FALSE(rules->selectAllButton()->isEnabled());
    EXPECT_TRUE(rules->clearAllButton()->isEnabled());

    Asn1Project project(nullptr, QString(), ProductCsharp);
    wizard->settingsSource()->applyToProject(&project);
    QList<int> ruleIds;
    for (int id : settingIds(project.settings()))
        if (id <= 9) ruleIds << id;
    EXPECT_EQ(ruleIds, QList<int>({0, 1, 2, 3, 5, 6, 7, 8, 9}));
    EXPECT_TRUE(wizard->settingsSource()->settings().isEmpty());
    EXPECT_TRUE(wizard->settingsSource()->compilerSettings().isEmpty());
}

// The import radio button loads the installation defaults; a cancelled "Import..." empties
// both lists, keeps the marks and the tool tip, and tells the rule list nothing.
TEST_F(NewProjectTest, CancelledImportEmptiesBothListsAndKeepsTheMarks) {
    auto wizard = makeWizard(1);
    goToSettingsPage(*wizard);
    QPushButton* importButton = wizard->form().importPushButton;
    EXPECT_FALSE(importButton->isEnabled());
    click(wizard->form().importRadioButton);
    EXPECT_TRUE(importButton->isEnabled());
    EXPECT_FALSE(wizard->settingsSource()->settings().isEmpty());
    clickRule(wizard->encRulesList(), RuleOer);
    const QString tip = wizard->form().importRadioButton->toolTip();
    EXPECT_TRUE(tip.contains(QStringLiteral("select 'Import...'"))) << tip.toStdString();
    QSignalSpy changes(wizard->settingsSource(), &SettingsButtonGroup::settingsChanged);
    PromptService::queueAnswer(QString());
    click(importButton);
    EXPECT_TRUE(wizard->settingsSource()->settings().isEmpty());
    EXPECT_TRUE(wizard->settingsSource()->compilerSettings().isEmpty());
    EXPECT_EQ(checkedRules(wizard->encRulesList()), QList<int>({RuleOer}));
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(wizard->form().importRadioButton->toolTip(), tip);

    // A successful import checks the file's rules and names the file in the tool tip.
    saveUserDefaults(ProductC, {RuleXer});
    PromptService::queueAnswer(newProjectUserDefaultsFile(ProductC));
    click(importButton);
    EXPECT_EQ(checkedRules(wizard->encRulesList()), QList<int>({RuleXer}));
    EXPECT_TRUE(wizard->form().importRadioButton->toolTip().contains(newProjectUserDefaultsFile(ProductC)));
    click(wizard->form().instalDefaultRadioButton);
    EXPECT_EQ(wizard->form().importRadioButton->toolTip(), tip);
}

}  // namespace
