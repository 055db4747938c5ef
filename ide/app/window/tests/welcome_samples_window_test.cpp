// The Sample Projects links of the Welcome page over the build tree, as a user meets them
// after the build: no registry store of their own (the build tree's registry.ini names the
// installation), every link of the ASN.1 tab clicked in the real main window. With the shared
// specifications the build laid out each sample: its project opens, compiles, and every one of
// its messages decodes in the value editor as the PDU its entry names, a value file showing its
// encoding and the value of the encoded message of its name. Without them a link
// says that the project file cannot be opened. Opening the samples writes nothing into the
// installation. The window after the first click is kept as a screenshot.
#include <memory>
#include <vector>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QTest>

#include <iostream>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/diagnostic_lines.h"
#include "ide/editors/hex_editor.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"

namespace {

struct SampleLink {
    const char* label;
    const char* project;        // below the samples folder
    const char* specification;  // below ../shared: what the build copies the sample's modules from
};

const SampleLink kLinks[] = {
    {"personnelLabel", "basic/PersonnelRecord.qlproj", "corpus/asn1/x691_a1.asn"},
    {"lterrcLabel", "standards/lte-rrc/LTE-RRC.qlproj", "bench/rrc_8_6_0.asn"},
    {"nbapLabel", "standards/nbap/NBAP.qlproj", "corpus/sets/3gpp_nbap_25433"},
    {"s1apLabel", "standards/s1ap/S1AP.qlproj", "corpus/sets/3gpp_s1ap_36413"},
    {"tap3Label", "standards/tap3/TAP3.qlproj", "corpus/sets/gsma_tap3_17102014"},
    {"x2apLabel", "standards/x2ap/X2AP.qlproj", "corpus/sets/3gpp_x2ap_36423"},
};

// Every file below the folder with its size and time of last change.
QMap<QString, QString> folderState(const QString& folder) {
    QMap<QString, QString> state;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        state.insert(file.filePath(),
                     QString::number(file.size()) + " " + file.lastModified().toString(Qt::ISODateWithMs));
    }
    return state;
}

QStringList allDiagnosticLines(const MainWindow& window) {
    QStringList lines;
    for (const DiagnosticView* view : window.findChildren<DiagnosticView*>()) lines << messageLines(view);
    return lines;
}

bool anyLineEndsWith(const QStringList& lines, const QString& text) {
    for (const QString& line : lines)
        if (line.trimmed().endsWith(text)) return true;
    return false;
}

// A click on the link of a link label, as the user makes it: on the first letters of its text.
void clickLink(QLabel* label) {
    const QRect text = label->contentsRect();
    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(text.left() + 6, text.center().y()));
}

TEST(WelcomeSamplesWindowTest, EachSampleLinkOpensItsProjectAndItsMessagesDecode) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    const QString root = quilletTest::testFolder();
    QDir(root).mkpath(QStringLiteral("tmp"));
    setenv("TMPDIR", QString(root + "/tmp").toLocal8Bit().constData(), 1);
    unsetenv("VYR_REGISTRY_FILE");  // the user has no store: the build tree's names the samples
    PromptService::setScripted(true);
    PromptService::clear();
    std::vector<QByteArray> words{"quillet", "--init-file", QString(root + "/quillet.ini").toLocal8Bit()};
    std::vector<char*> argv;
    for (QByteArray& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = int(words.size());
    auto application = std::make_unique<QuilletApplication>(argc, argv.data());

    const QString samples = QDir::cleanPath(QStringLiteral(QUILLET_BIN_DIR "/../samples"));
    ASSERT_EQ(QDir::cleanPath(application->samplesDir()), samples);
    const QMap<QString, QString> before = folderState(samples);

    auto window = std::make_unique<MainWindow>();
    window->resize(1280, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    WelcomeWidget* page = window->welcomePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());

    int opened = 0, withShared = 0;
    bool shot = false;
    for (const SampleLink& link : kLinks) {
        SCOPED_TRACE(link.project);
        QLabel* label = page->findChild<QLabel*>(QLatin1String(link.label));
        ASSERT_NE(label, nullptr);
        const QString path = samples + "/" + link.project;
        const bool shared = QFileInfo::exists(QStringLiteral(CORPUS_DIR "/../") + link.specification);
        EXPECT_EQ(QFileInfo::exists(path), shared) << "the build lays out a sample exactly when ../shared has it";
        const int projectsBefore = window->openProjects().size();
        clickLink(label);
        if (!shared) {
            // Not laid out (no ../shared): the link says so, as an error, and no project opens.
            const QString diagnostic = allDiagnosticLines(*window).join("\n");
            EXPECT_TRUE(diagnostic.contains("ERROR: Failed to open the project file '" + path + "'."))
                << diagnostic.toStdString();
            EXPECT_EQ(window->openProjects().size(), projectsBefore);
            continue;
        }
        ++withShared;
        ASSERT_EQ(window->openProjects().size(), projectsBefore + 1);
        Asn1Project* project = window->activeProject();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(QDir::cleanPath(project->fileInfo().absoluteFilePath()), path);
        ++opened;
        if (!shot) {
            QTest::qWait(50);
            QString error;
            EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "welcome-sample-opened", &error))
                << error.toStdString();
            shot = true;
        }

        window->action(Compile)->trigger();
        ASSERT_TRUE(project->isCompiled()) << allDiagnosticLines(*window).join("\n").toStdString();
        ASSERT_FALSE(project->encodingFiles().isEmpty());
        // Per message file: the octets of its encoding viewer and its value in value notation.
        QMap<QString, QByteArray> shownOctets;
        QMap<QString, QString> shownValues;
        for (Document* message : project->encodingFiles()) {
            SCOPED_TRACE(message->fileName().toStdString());
            auto* editor = qobject_cast<ValueEditor*>(window->openDocument(message, 0, -1));
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(anyLineEndsWith(allDiagnosticLines(*window),
                                        "The '" + message->fileName() +
                                            "' file was decoded successfully. 1 message decoded."))
                << allDiagnosticLines(*window).join("\n").toStdString();
            // One message, its row named after the PDU type of its entry ("Module.Type").
            auto* entry = qobject_cast<EncodingFile*>(message);
            ASSERT_NE(entry, nullptr);
            const QModelIndex top = editor->model()->index(0, 0);
            ASSERT_EQ(editor->model()->rowCount(top), 1);
            EXPECT_EQ(editor->model()->index(0, 0, top).data().toString(), entry->pduName().section('.', -1));
            Node* pdu = editor->model()->nodeFromIndex(editor->model()->index(0, 0, top));
            ASSERT_NE(pdu, nullptr);
            shownOctets.insert(message->fileName(), editor->encodingViewer()->bytes());
            shownValues.insert(message->fileName(), pdu->comparisonText());
        }
        // A value file shows its value encoded in the viewer, and the same value as the encoded
        // message of its name: open types decoded on both sides.
        for (auto text = shownValues.cbegin(); text != shownValues.cend(); ++text) {
            if (!text.key().endsWith(QLatin1String(".txt")))
                continue;
            SCOPED_TRACE(text.key().toStdString());
            EXPECT_FALSE(shownOctets.value(text.key()).isEmpty()) << allDiagnosticLines(*window).join("\n").toStdString();
            const QString base = text.key().chopped(4);
            for (auto binary = shownValues.cbegin(); binary != shownValues.cend(); ++binary) {
                if (binary.key() != text.key() && QFileInfo(binary.key()).completeBaseName() == base) {
                    EXPECT_EQ(binary.value().toStdString(), text.value().toStdString()) << binary.key().toStdString();
                }
            }
        }
    }
    EXPECT_EQ(opened, withShared);
    if (withShared < 6)
        std::cout << 6 - withShared << " of the six samples were not laid out (their specifications are not in"
                  << " ../shared): each of their links said so.\n";

    window.reset();
    EXPECT_EQ(folderState(samples), before) << "opening the samples wrote into the installation";
    application.reset();
    PromptService::clear();
}

}  // namespace
