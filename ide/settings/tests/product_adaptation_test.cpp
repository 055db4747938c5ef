// Adapting the Project Settings dialog to a project's tool chain and its installed version: which
// tool-chain settings apply (with the C# version limits), the compatibility versions of C and
// C++, the help topics and the C# project-name tool tip that follow the tool chain, the filler of
// the PDU page, the two "Command line" pages, and the C# options the command line leaves out.
#include <QLayout>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "ide/settings/tests/dialog_app_fixture.h"
#include "ide/settings/setting_values.h"
#include "ide/settings/tests/settings_test_support.h"
#include "ide/toolchains/product_table.h"

namespace {

QByteArray projectXml(ProductType product) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VyrGuiProject ProductType=\"" +
           QByteArray::number(int(product)) + "\">\n<Settings/>\n</VyrGuiProject>\n";
}

QList<QTreeWidgetItem*> leavesOf(QTreeWidget* tree) {
    QList<QTreeWidgetItem*> leaves;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0) {
            leaves << item;
            return;
        }
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
    return leaves;
}

bool leafShown(QTreeWidgetItem* leaf) {
    for (QTreeWidgetItem* at = leaf; at != nullptr; at = at->parent())
        if (at->isHidden()) return false;
    return true;
}

class AdaptationTest : public DialogAppTest {
protected:
    Asn1Project* projectOf(ProductType product) {
        return loadProject(QString("p%1.qlproj").arg(int(product)), projectXml(product));
    }
    Setting* compilerSetting(const char* name) { return dialog->compSettings().value(name); }
};

TEST_F(AdaptationTest, ToolChainSettingsApplyByProductAndCsharpVersion) {
    struct Case {
        const char* setting;
        ProductType product;
        const char* csharpVersion;
        bool ignoreLimits;
        bool applicable;
    };
    const QList<Case> cases = {
        // A page of the C# versions up to 3.1.0.1.
        {"csUseXmlNamesCheckBox", ProductCsharp, "3.1.0.1", false, true},
        {"csUseXmlNamesCheckBox", ProductCsharp, "3.1.0.2", false, false},
        {"csUseXmlNamesCheckBox", ProductCsharp, "3.1.0.2", true, true},
        // No C# installed: no version limit hides anything.
        {"csUseXmlNamesCheckBox", ProductCsharp, "", false, true},
        // A box of the versions from 4.0.3.
        {"csNoDebugCheckBox", ProductCsharp, "4.0.2", false, false},
        {"csNoDebugCheckBox", ProductCsharp, "4.0.3", false, true},
        // The limits are C#'s only.
        {"csUseXmlNamesCheckBox", ProductJava, "4.0.0", false, false},
        // The C# namespace is always the C# project's.
        {"csNamespaceCheckBox", ProductCsharp, "2.0", false, true},
        // An environment setting is no tool-chain setting.
        {"-cer", ProductCsharp, "4.0.0", false, false},
        {"helperApiRadioButton", ProductC, "", false, true},
        {"helperApiRadioButton", ProductJava, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " product " + std::to_string(int(c.product)) + " C# " + c.csharpVersion);
        seedVersion(ProductCsharp, c.csharpVersion);
        Setting* s = compilerSetting(c.setting);
        if (s == nullptr) s = dialog->settings().value(c.setting);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(dialog->isSettingApplicable(s, c.product, nullptr, c.ignoreLimits), c.applicable);
    }
    // With a mask the walk goes on to the page: the mask holds the products no widget on the way
    // hides, also when the answer is already known to be false.
    Setting* helper = compilerSetting("helperApiRadioButton");
    int mask = -1;
    EXPECT_FALSE(dialog->isSettingApplicable(helper, ProductJava, &mask));
    int hidden = 0;
    for (QWidget* at = dialog->widget("helperApiRadioButton"); at != dialog->settingsStackedWidget;
         at = at->parentWidget()) {
        bool ok = false;
        const int hide = at->property("LanguageToHide").toInt(&ok);
        if (ok) hidden |= hide;
    }
    EXPECT_EQ(mask, 31 & ~hidden);
    EXPECT_NE(mask & (1 << ProductC), 0);
    EXPECT_EQ(mask & (1 << ProductJava), 0);
}

TEST_F(AdaptationTest, CompatibilityVersionsOfTheCCompilersNewestFirst) {
    dialog->setProject(projectOf(ProductC), ProductC);
    auto* list = dialog->w<QListWidget>("versionListWidget");
    const QStringList versions = QString(productCompatVersions(ProductC)).split(' ');
    ASSERT_EQ(list->count(), versions.size());
    EXPECT_EQ(list->item(0)->text(), versions.last() + "\t  ");
    EXPECT_EQ(list->item(list->count() - 1)->text(), versions.first() + "\t  ");
    const QStringList commands = list->property("ListCommands").toStringList();
    ASSERT_EQ(commands.size(), list->count());
    EXPECT_EQ(commands.first(), "v" + versions.last());
    EXPECT_EQ(commands.last(), "v" + versions.first());
    // A project's compatibility version is the selected row.
    Asn1Project* project = projectOf(ProductC);
    project->compilerSettings() << compilerSetting("versionCheckBox")->clone(QVariant::fromValue(BoolString(true, "v8.1.0")));
    project->settings() << dialog->settings().value("-ber")->clone(QVariant(true));
    dialog->setProject(project, ProductC);
    dialog->loadSettings(project->settings(), project->compilerSettings(), ProductC);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), "8.1.0\t  ");

    dialog->setProject(projectOf(ProductCpp), ProductCpp);
    const QStringList cppVersions = QString(productCompatVersions(ProductCpp)).split(' ');
    EXPECT_EQ(list->count(), cppVersions.size());
    EXPECT_EQ(list->property("ListCommands").toStringList().first(), "v" + cppVersions.last());
    // Another tool chain leaves the list as it was.
    dialog->setProject(projectOf(ProductJava), ProductJava);
    EXPECT_EQ(list->count(), cppVersions.size());
    EXPECT_EQ(dialog->w<QWidget>("allLangCompilerOptionsTextEdit")->property("ProductType").toInt(), ProductJava);
}

TEST_F(AdaptationTest, HelpTopicsFollowTheToolChain) {
    const QString base = "Dialogs.html#Project_Settings_Generated_Files_";
    struct Case {
        ProductType product;
        const char* csharpVersion;
        const char* page;
        QString topic;
    };
    const QList<Case> cases = {
        {ProductCpp, "", "outputPage_Head", base + "Cpp_Header"},
        {ProductCpp, "", "outputPage_Perf", base + "Cpp_Perf"},
        {ProductCpp, "", "outputPage_Compat", base + "Cpp_Compat"},
        {ProductCpp, "", "outputPage_Asn1Xml", base + "Cpp_ASN.1_XML"},
        {ProductJava, "", "outputPage_Asn1Xml", base + "Java_ASN.1_XML"},
        {ProductCsharp, "4.0.0", "outputPage_csMain", base + "Csharp_Common"},
        {ProductCsharp, "4.0.0", "outputPage_Asn1Xml", base + "Csharp_ASN.1_XML"},
        {ProductCsharp, "3.1.0.1", "outputPage_csMain", base + "Csharp_Common_Old"},
        {ProductCsharp, "3.1.0.1", "outputPage_Asn1Xml", base + "Csharp_ASN.1_XML_Old"},
        // Back to C after C#: the form's own topics again.
        {ProductC, "", "outputPage_Asn1Xml", base + "C_ASN.1_XML"},
        {ProductC, "", "outputPage_Head", base + "C_Header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " product " + std::to_string(int(c.product)));
        seedVersion(ProductCsharp, c.csharpVersion);
        dialog->setProject(projectOf(c.product), c.product);
        EXPECT_EQ(dialog->widget(c.page)->property("HelpUrl").toString(), c.topic);
    }
}

TEST_F(AdaptationTest, CsharpProjectNameToolTipByInstalledVersion) {
    struct Case {
        const char* version;
        QString description;
    };
    const QList<Case> cases = {
        {"4.1.0", "Use this option to specify the project name, which is used in the output C# filenames. The project "
                  "name  defines the name of:<div>"},
        {"4.2.0", "This option specifies the C# project name, which is the name of the root directory for generated "
                  "C# files, relative to the current directory, if -path is omitted; otherwise it is relative to the "
                  "location specified by -path."},
        {"3.1.0.1", "This option specifies the generic Tessal C# runtime API name for the source code generation. "
                    "This name is used to derive the output C# filenames."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        seedVersion(ProductCsharp, c.version);
        dialog->setProject(projectOf(ProductCsharp), ProductCsharp);
        const QString tip = dialog->widget("csPrefixLineEdit")->toolTip();
        EXPECT_TRUE(tip.startsWith("<p style=\" font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
                                   "font-style:normal;\"><div align=\"center\"><b>-output <name></b></div></br>"))
            << tip.toStdString();
        EXPECT_TRUE(tip.contains(c.description)) << tip.toStdString();
        EXPECT_EQ(dialog->widget("csPrefixLabel")->toolTip(), tip);
    }
}

TEST_F(AdaptationTest, PduPageFillerAndTheTwoCommandLinePages) {
    QWidget* pdus = dialog->widget("compilerPagePDUGeneration");
    QSpacerItem* filler = nullptr;
    for (int i = 0; i < pdus->layout()->count(); ++i)
        if (QSpacerItem* s = pdus->layout()->itemAt(i)->spacerItem()) filler = s;
    ASSERT_NE(filler, nullptr);
    const QSize original = filler->sizeHint();
    ASSERT_GT(original.height(), 0);
    const QList<QTreeWidgetItem*> leaves = leavesOf(dialog->settingsTreeWidget);
    ASSERT_GT(leaves.size(), 24);
    for (ProductType product : {ProductCsharp, ProductC, ProductNone, ProductJava}) {
        SCOPED_TRACE(int(product));
        dialog->setProject(projectOf(product), product);
        EXPECT_EQ(filler->sizeHint(), QSize(original.width(), product == ProductCsharp ? 0 : original.height()));
        EXPECT_EQ(filler->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        // Page 23 is the environment's own command line, page 24 the tool chains'.
        EXPECT_EQ(leafShown(leaves.at(23)), product == ProductNone);
        EXPECT_EQ(leafShown(leaves.at(24)), product != ProductNone);
        if (product == ProductCsharp || product == ProductC) {
            // The page as it looks: its foot note below the rows the product shows.
            dialog->resize(900, 640);
            dialog->show();
            ASSERT_TRUE(dialog->selectPage("PDUs"));
            QString error;
            EXPECT_TRUE(quilletTest::saveScreenshot(
                dialog.get(), product == ProductC ? "project-settings-pdus-c" : "project-settings-pdus-csharp", &error))
                << error.toStdString();
        }
    }
}

TEST_F(AdaptationTest, TheCsharpCommandLineLeavesOutOptionsOfOtherVersions) {
    // A setting of the pages of C# 3.1.0.1 and older, and one of the versions from 4.0.3.
    Asn1Project* project = projectOf(ProductCsharp);
    for (const char* name : {"csUseXmlNamesCheckBox", "csNoDebugCheckBox"}) {
        Setting* s = compilerSetting(name);
        ASSERT_NE(s, nullptr);
        project->compilerSettings() << s->clone(QVariant(true));
    }
    struct Case {
        const char* version;
        bool oldOption;
        bool newOption;
    };
    for (const Case& c : {Case{"3.1.0.1", true, false}, Case{"5.0", false, true}}) {
        SCOPED_TRACE(c.version);
        seedVersion(ProductCsharp, c.version);
        const QString options = " " + project->externalCompilerOptions(false, QString()) + " ";
        EXPECT_EQ(options.contains(" -useXmlNames "), c.oldOption) << options.toStdString();
        EXPECT_EQ(options.contains(" -noDebug "), c.newOption) << options.toStdString();
    }
}

TEST_F(AdaptationTest, CsharpClassPagesByInstalledVersion) {
    const QList<QTreeWidgetItem*> leaves = leavesOf(dialog->settingsTreeWidget);
    ASSERT_GT(leaves.size(), 22);
    struct Case {
        const char* version;
        bool newPage;   // page 11, the classes page of 4.0.0 and later
        bool oldPages;  // pages 12 and 20 to 22, those of 3.1.0.1 and before
    };
    for (const Case& c : {Case{"3.1.0.1", false, true}, Case{"4.0.0", true, false}, Case{"5.0", true, false}}) {
        SCOPED_TRACE(c.version);
        seedVersion(ProductCsharp, c.version);
        dialog->setProject(projectOf(ProductCsharp), ProductCsharp);
        EXPECT_EQ(leafShown(leaves.at(11)), c.newPage);
        for (int page : {12, 20, 21, 22}) EXPECT_EQ(leafShown(leaves.at(page)), c.oldPages) << page;
    }
}

}  // namespace
