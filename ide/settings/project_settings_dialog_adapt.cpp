// Setting the dialog up for a project's tool chain beyond the pages it shows: the compatibility
// versions of the C and C++ compilers, the help topics of the pages that differ by tool chain,
// the C# project-name tool tip and the filler of the PDU page.
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSpacerItem>
#include <QStackedWidget>

#include "ide/settings/project_settings_dialog.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

// The page topics that follow the tool chain: page, then the C++, Java, C# (3.1.0.1 and later)
// and older C# topics; an empty topic keeps the page's own (the C tool chain's).
struct HelpTopicRow {
    const char* page;
    const char* cpp;
    const char* java;
    const char* csharp;
    const char* oldCsharp;
};
const HelpTopicRow helpTopicRows[] = {
    {"outputPage_Asn1Xml", "Dialogs.html#Project_Settings_Generated_Files_Cpp_ASN.1_XML",
     "Dialogs.html#Project_Settings_Generated_Files_Java_ASN.1_XML",
     "Dialogs.html#Project_Settings_Generated_Files_Csharp_ASN.1_XML",
     "Dialogs.html#Project_Settings_Generated_Files_Csharp_ASN.1_XML_Old"},
    {"outputPage_Head", "Dialogs.html#Project_Settings_Generated_Files_Cpp_Header", "", "", ""},
    {"outputPage_Perf", "Dialogs.html#Project_Settings_Generated_Files_Cpp_Perf", "", "", ""},
    {"outputPage_Compat", "Dialogs.html#Project_Settings_Generated_Files_Cpp_Compat", "", "", ""},
    {"outputPage_csMain", "", "", "Dialogs.html#Project_Settings_Generated_Files_Csharp_Common",
     "Dialogs.html#Project_Settings_Generated_Files_Csharp_Common_Old"},
};

// The last spacer item of a layout and of the layouts inside it.
QSpacerItem* lastSpacer(QLayout* layout) {
    if (layout == nullptr) {
        return nullptr;
    }
    QSpacerItem* found = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QSpacerItem* spacer = item->spacerItem()) {
            found = spacer;
        }
    }
    return found;
}

}  // namespace

void ProjectSettingsDialog::fillCompatVersions() {
    if (m_productType != ProductC && m_productType != ProductCpp) {
        return;
    }
    const QStringList versions = QString::fromLatin1(productCompatVersions(m_productType)).split(QLatin1Char(' '));
    QListWidget* list = w<QListWidget>("versionListWidget");
    list->clear();
    QStringList commands;
    // The newest version first; item i and command i belong together.
    for (int i = versions.size() - 1; i >= 0; --i) {
        list->addItem(QStringLiteral("%1\t  ").arg(versions.at(i)));
        commands << QStringLiteral("v%1").arg(versions.at(i));
    }
    list->setProperty("ListCommands", commands);
}

void ProjectSettingsDialog::applyHelpTopics(ProductType product) {
    const QString csharpVersion = defaultProductVersion(ProductCsharp);
    const bool newCsharp = csharpVersion.isEmpty() || isNewerVersion(csharpVersion, QStringLiteral("3.1.0.1"));
    for (const HelpTopicRow& row : helpTopicRows) {
        QWidget* page = w<QWidget>(row.page);
        if (page == nullptr) {
            continue;
        }
        // The form's topic (the C tool chain's) is kept aside the first time.
        if (!page->property("DefaultHelpUrl").isValid()) {
            page->setProperty("DefaultHelpUrl", page->property("HelpUrl"));
        }
        const char* topic = "";
        if (product == ProductCpp) {
            topic = row.cpp;
        } else if (product == ProductJava) {
            topic = row.java;
        } else if (product == ProductCsharp) {
            topic = newCsharp ? row.csharp : row.oldCsharp;
        }
        page->setProperty("HelpUrl", *topic != '\0' ? QVariant(QString::fromLatin1(topic))
                                                    : page->property("DefaultHelpUrl"));
    }
}

void ProjectSettingsDialog::applyCsharpPrefixToolTip() {
    const QString version = defaultProductVersion(ProductCsharp);
    const bool newCsharp = version.isEmpty() || isNewerVersion(version, QStringLiteral("3.1.0.1"));
    QString description;
    if (newCsharp && isNewerVersion(QStringLiteral("4.2.0"), version)) {
        description = QStringLiteral(
            "Use this option to specify the project name, which is used in the output C# filenames. The project name  "
            "defines the name of:<div>- The root directory for generated project files, relative to the current "
            "directory, if -path is omitted (otherwise the -path setting is used).</div><div>- The .cs file, when "
            "-singlefile is specified.</div><div>- The .rsp file and the prefix for the TypeMapping file.</div><div>- "
            "The .gen and .lst files, when not explicitly specified by -gendir, -mod, and/or -list.</div>");
    } else if (newCsharp) {
        description = QStringLiteral(
            "This option specifies the C# project name, which is the name of the root directory for generated C# "
            "files, relative to the current directory, if -path is omitted; otherwise it is relative to the location "
            "specified by -path.");
    } else {
        description = QStringLiteral(
            "This option specifies the generic Tessal C# runtime API name for the source code generation. This name "
            "is used to derive the output C# filenames.");
    }
    const QString tip = tr("<p style=\" font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; "
                           "font-style:normal;\"><div align=\"center\"><b>%1</b></div></br>%2</p>")
                            .arg(QStringLiteral("-output <name>"), description);
    for (const char* name : {"csPrefixLineEdit", "csPrefixLabel"}) {
        if (QWidget* widget = w<QWidget>(name)) {
            widget->setToolTip(tip);
        }
    }
}

void ProjectSettingsDialog::adaptPduPageSpacer(QWidget* page, int mask) {
    QSpacerItem* spacer = lastSpacer(page->layout());
    if (spacer == nullptr) {
        return;
    }
    if (!m_pduPageSpacerSize.isValid()) {
        m_pduPageSpacerSize = spacer->sizeHint();
    }
    // A C# project hides most of the page: no gap is kept above its foot note then. The filler
    // keeps growing downwards: it is what holds the page's rows at the top and the note at the
    // foot (a filler that does not grow lets the titles drift apart from their rows).
    spacer->changeSize(m_pduPageSpacerSize.width(), mask == 16 ? 0 : m_pduPageSpacerSize.height(),
                       QSizePolicy::Minimum, QSizePolicy::Expanding);
    page->layout()->invalidate();
}
