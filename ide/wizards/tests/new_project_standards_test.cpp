// The standards tree of the wizard's name page: which folders are standards, the names they
// suggest, and the steering of clicks and Up and Down keys to standard folders.
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSignalSpy>

#include "ide/wizards/tests/new_project_test_support.h"
#include "ide/wizards/wizard_asn1_standards_view.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#include <QDirModel>
#pragma GCC diagnostic pop

namespace {

using newProjectTest::NewProjectTest;

class StandardsViewTest : public NewProjectTest {
protected:
    void SetUp() override {
        NewProjectTest::SetUp();
        standards = useStandards();
        box = std::make_unique<QGroupBox>();
        new QGridLayout(box.get());
        view = new WizardAsn1StandardsView(box.get());
        box->resize(400, 400);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    }
    void TearDown() override {
        box.reset();
        NewProjectTest::TearDown();
    }
    // The entry of a folder below the standards folder ("Std/R.1.0").
    QModelIndex entry(const QString& relative) const {
        auto* model = qobject_cast<QDirModel*>(view->model());
        return model->index(standards + QLatin1Char('/') + relative);
    }
    void clickOn(const QModelIndex& index) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    }

    QString standards;
    std::unique_ptr<QGroupBox> box;
    WizardAsn1StandardsView* view = nullptr;
};

// Only a folder that itself holds a file with the suffix "asn" is a standard.
TEST_F(StandardsViewTest, AStandardFolderHoldsAnAsnFile) {
    const struct {
        const char* folder;
        bool standard;
    } cases[] = {
        {"Protocol/V1.2.3", true}, {"Std/R.1.0", true},    {"Zeta/Parent", true}, {"Zeta/Parent/Child", true},
        {"Zeta/Upper", false},     {"Zeta/Dotted", false}, {"Std/Notes", false},  {"Protocol", false},
    };
    for (const auto& c : cases) {
        const QModelIndex index = entry(QString::fromLatin1(c.folder));
        ASSERT_TRUE(index.isValid()) << c.folder;
        EXPECT_EQ(view->isStandardFolder(index), c.standard) << c.folder;
    }
}

// A chosen standard is named after its parent folder and itself without the dots.
TEST_F(StandardsViewTest, ProposedNamesJoinParentAndFolderWithoutDots) {
    QSignalSpy chosen(view, &WizardAsn1StandardsView::asn1DirSelectionChanged);
    const struct {
        const char* folder;
        const char* name;
    } cases[] = {{"Protocol/V1.2.3", "Protocol_V123"}, {"Std/R.1.0", "Std_R10"}, {"Zeta/Parent", "Zeta_Parent"}};
    for (const auto& c : cases) {
        chosen.clear();
        clickOn(entry(QString::fromLatin1(c.folder)));
        EXPECT_EQ(view->proposedProjectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(view->selectedDirectory(), standards + QLatin1Char('/') + QString::fromLatin1(c.folder));
        ASSERT_EQ(chosen.size(), 1) << c.folder;
        EXPECT_EQ(chosen.at(0).at(0).toString(), QString::fromLatin1(c.name));
    }
}

// A click on a folder that is no standard goes down its first children to one, or back to
// the standard selected before.
TEST_F(StandardsViewTest, ClicksLandOnStandardFolders) {
    QSignalSpy chosen(view, &WizardAsn1StandardsView::asn1DirSelectionChanged);
    clickOn(entry(QStringLiteral("Protocol")));
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Protocol/V1.2.3")));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("Protocol_V123"));
    clickOn(entry(QStringLiteral("Std/Notes")));
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Protocol/V1.2.3")));
    EXPECT_EQ(view->selectedDirectory(), standards + QStringLiteral("/Protocol/V1.2.3"));
}

// Down on the last standard and Up on the first stay; Up from Std/R.1.0 walks back to the
// standard above it.
TEST_F(StandardsViewTest, UpAndDownMoveOnlyToStandards) {
    clickOn(entry(QStringLiteral("Zeta/Parent/Child")));
    ASSERT_EQ(view->currentIndex(), entry(QStringLiteral("Zeta/Parent/Child")));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Zeta/Parent/Child")));

    clickOn(entry(QStringLiteral("Protocol/V1.2.3")));
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Protocol/V1.2.3")));

    clickOn(entry(QStringLiteral("Std/R.1.0")));
    QSignalSpy chosen(view, &WizardAsn1StandardsView::asn1DirSelectionChanged);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Protocol/V1.2.3")));
    EXPECT_EQ(view->proposedProjectName(), QStringLiteral("Protocol_V123"));
    EXPECT_EQ(chosen.size(), 1);

    clickOn(entry(QStringLiteral("Zeta/Parent")));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Zeta/Parent/Child")));
}

// Disabling clears the selection; enabling again brings back the standard that was current.
TEST_F(StandardsViewTest, ReEnablingRestoresTheCurrentStandard) {
    // With no current item to restore, the first standard.
    view->setCurrentIndex(QModelIndex());
    view->onSetEnabled(false);
    view->onSetEnabled(true);
    EXPECT_EQ(view->currentIndex(), entry(QStringLiteral("Protocol/V1.2.3")));
    clickOn(entry(QStringLiteral("Std/R.1.0")));
    view->onSetEnabled(false);
    EXPECT_FALSE(view->isEnabled());
    EXPECT_TRUE(view->selectedDirectory().isNull());
    QSignalSpy chosen(view, &WizardAsn1StandardsView::asn1DirSelectionChanged);
    view->onSetEnabled(true);
    EXPECT_EQ(view->selectedDirectory(), standards + QStringLiteral("/Std/R.1.0"));
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("Std_R10"));
}

// Without a standards folder the view is empty and answers null names.
TEST_F(NewProjectTest, WithoutStandardsTheViewIsEmpty) {
    setWizardAsn1StandardsDir(QStringLiteral(""));
    QGroupBox box;
    new QGridLayout(&box);
    WizardAsn1StandardsView view(&box);
    EXPECT_EQ(view.model(), nullptr);
    EXPECT_TRUE(view.proposedProjectName().isNull());
    EXPECT_TRUE(view.selectedDirectory().isNull());
    view.onSetEnabled(true);
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_TRUE(view.selectedDirectory().isNull());

    auto wizard = makeWizard(1);
    EXPECT_FALSE(wizard->form().asn1StandardsRadioButton->isEnabled());
    EXPECT_FALSE(wizard->standardsView()->isEnabled());
}

}  // namespace
