// The first page of a C project's export wizard as the user sees it.
#include <QTest>

#include "ide/toolchains/export/tests/export_test_support.h"

namespace {

using exportTest::ExportTest;

TEST_F(ExportTest, ScreenshotOfTheTypePageOfACProject) {
    listVisualStudio({{"VisualStudio/9.0", "/opt/vs2008"}, {"VisualStudio/10.0", "/opt/vs2010"},
                      {"VisualStudio/12.0", "/opt/vs2013"}});
    Asn1Project* project = loadProject("c", "C.qlproj");
    ProjectExportWizard wizard(nullptr, project, false);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    const Ui::ProjectExportWizard& ui = wizard.form();
    EXPECT_EQ(wizard.windowTitle(), QString("Project Export Wizard - Step 1"));
    EXPECT_TRUE(ui.tptCmdRadioButton->isVisible());
    EXPECT_TRUE(ui.tptCmdRadioButton->isChecked());
    EXPECT_EQ(ui.tptCmdRadioButton->text(), QString("Tessal C Compiler command line file (.cmd)"));
    EXPECT_TRUE(ui.tptNmakeRadioButton->isVisible());
    EXPECT_TRUE(ui.tptVcprojRadioButton->isVisible());
    EXPECT_TRUE(ui.tptVcprojComboBox->isVisible());
    EXPECT_EQ(ui.tptVcprojComboBox->count(), 3);
    EXPECT_FALSE(ui.tptShRadioButton->isVisible());
    EXPECT_FALSE(ui.tptGmakeRadioButton->isVisible());
    EXPECT_FALSE(ui.tptCmdLabel->isVisible());
    EXPECT_TRUE(ui.tptHintLabel->text().contains("Tessal C compiler command line"));
    EXPECT_EQ(ui.tptCmdPixmapLabel->pixmap(Qt::ReturnByValue).size(), QSize(32, 32));
    // No choice is cut, whatever the font.
    EXPECT_GE(ui.tptVcprojRadioButton->width(), ui.tptVcprojRadioButton->sizeHint().width());
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(&wizard, "export-wizard", &error)) << error.toStdString();
}

}  // namespace
