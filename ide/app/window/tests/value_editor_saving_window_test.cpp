// Saving from a value editor through the main window: the saved line sums up the encode that
// wrote the file, and a value-notation file whose value the viewer shows no bytes for asks
// first. two.ber (testdata/ide/valueeditor_contents) holds two Outer messages of 7 bytes in the
// definite-length form (X.690 8.1.3.3: 30 05, the OCTET STRING 04 03 holding INTEGER 02 01 07);
// the value editor writes them again in the form they were read with.
#include <memory>
#include <vector>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/document_dialogs.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/diagnostic_view.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"

namespace {

// The Save As dialog's answer: the chosen path (from the prompt script) under a given rule.
class RuleSaveAs : public DocumentDialogs {
public:
    bool saveAs(QWidget* parent, Document* doc, const QStringList& pduTypes, DocumentChoice* choice) override {
        if (!DocumentDialogs::saveAs(parent, doc, pduTypes, choice))
            return false;
        choice->rule = rule;
        return true;
    }
    int rule = RuleBer;
};

class ValueEditorSavingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        start = std::make_unique<windowTest::TestApplication>(QStringLiteral("valueeditor_contents"),
                                                              QStringLiteral("contents"));
        folder = start->folder;
        window = std::make_unique<MainWindow>();
        window->show();
        window->openProject(folder + "/W.qlproj", QString(), true);
        project = window->activeProject();
        ASSERT_NE(project, nullptr);
        ASSERT_TRUE(project->compile(false, false));
        file = qobject_cast<EncodingFile*>(project->encodingFiles().value(0));
        ASSERT_NE(file, nullptr);
        editor = qobject_cast<ValueEditor*>(window->openDocument(file, 0, -1));
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override {
        window.reset();
        start.reset();
        PromptService::setScripted(false);
        PromptService::clear();
    }
    QStringList lines() const {
        QStringList all;
        for (DiagnosticView* view : window->findChildren<DiagnosticView*>())
            all << view->lines();
        return all.join("\n").split("\n");
    }

    std::unique_ptr<windowTest::TestApplication> start;
    std::unique_ptr<MainWindow> window;
    QString folder;
    Asn1Project* project = nullptr;
    EncodingFile* file = nullptr;
    ValueEditor* editor = nullptr;
};

TEST_F(ValueEditorSavingWindowTest, SavedLineSumsUpTheEncode) {
    editor->setModified(true);
    ASSERT_EQ(window->saveDocument(file), QMessageBox::Ok);
    EXPECT_TRUE(PromptService::asked().isEmpty());
    EXPECT_EQ(lines().filter(QStringLiteral("The 'two.ber' file has been saved successfully.  2 messages encoded.")).size(), 1)
        << lines().join("\n").toStdString();
    QFile written(folder + "/two.ber");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(' '), QByteArray("30 05 04 03 02 01 07 30 05 04 03 02 01 05"));
}

// The question comes only for a value-notation file shown by a value editor whose viewer holds
// no bytes; only Yes lets the save go on.
TEST_F(ValueEditorSavingWindowTest, UnencodableValueNotationAsksFirst) {
    // A viewer that shows no bytes: what an unencodable value leaves.
    editor->encodingViewer()->showDetails(nullptr, nullptr, -1);
    ASSERT_TRUE(editor->encodingViewer()->bytes().isEmpty());
    EncodingFile notation(project, folder + "/two.asn1", 3, RuleValueNotation, QStringLiteral("Outer"), QByteArray(),
                          EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
    QString error;
    const QString question = QStringLiteral(
        "The value for '%1' in the Value Editor cannot be encoded. If you choose to save it in ASN.1 value notation, "
        "you won't be able to encode later.\n\nDo you want to save it anyway?")
                                 .arg(notation.filePath().filePath());

    PromptService::queueAnswer("No");
    EXPECT_FALSE(window->confirmSaveAsValueNotation(&notation, &error, editor));
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().title, "Save As...");
    EXPECT_EQ(PromptService::asked().first().text, question);
    PromptService::queueAnswer("Yes");
    EXPECT_TRUE(window->confirmSaveAsValueNotation(&notation, &error, editor));
    EXPECT_EQ(PromptService::asked().size(), 2);
    EXPECT_TRUE(error.isEmpty());

    // Not asked: another rule, another view, or bytes in the viewer.
    EXPECT_TRUE(window->confirmSaveAsValueNotation(file, &error, editor));
    EXPECT_TRUE(window->confirmSaveAsValueNotation(&notation, &error, nullptr));
    editor->encodingViewer()->setBytes(QByteArray::fromHex("30050403020107"));
    EXPECT_TRUE(window->confirmSaveAsValueNotation(&notation, &error, editor));
    EXPECT_EQ(PromptService::asked().size(), 2);
}

// Save As from a value editor writes the editor's values into the new file and the editor goes
// on with the new document.
TEST_F(ValueEditorSavingWindowTest, SaveAsEncodesTheEditorsValuesIntoTheNewFile) {
    RuleSaveAs dialogs;
    DocumentDialogs::install(&dialogs);
    editor->setModified(true);
    PromptService::queueAnswer(folder + "/copy.ber");
    Document* saved = window->saveDocumentAs(file);
    DocumentDialogs::install(nullptr);
    ASSERT_NE(saved, nullptr);
    QFile written(folder + "/copy.ber");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().toHex(' '), QByteArray("30 05 04 03 02 01 07 30 05 04 03 02 01 05"));
    EXPECT_EQ(editor->document(), saved);
    EXPECT_EQ(window->editors().value(saved), editor);
    EXPECT_EQ(window->editors().value(file), nullptr);
    EXPECT_FALSE(editor->isModified());
    EXPECT_EQ(lines().filter(QStringLiteral("The 'copy.ber' file has been saved successfully. 2 messages encoded.")).size(), 1)
        << lines().join("\n").toStdString();
}

// Into value notation while the viewer shows no bytes: the question first; No writes nothing
// and the editor keeps its document.
TEST_F(ValueEditorSavingWindowTest, SaveAsValueNotationOfAnUnencodableValueAsksFirst) {
    RuleSaveAs dialogs;
    dialogs.rule = RuleValueNotation;
    DocumentDialogs::install(&dialogs);
    editor->encodingViewer()->showDetails(nullptr, nullptr, -1);
    PromptService::queueAnswer(folder + "/two.asn1");
    PromptService::queueAnswer("No");
    EXPECT_EQ(window->saveDocumentAs(file), nullptr);
    DocumentDialogs::install(nullptr);
    ASSERT_EQ(PromptService::asked().size(), 2);
    EXPECT_EQ(PromptService::asked()[1].title, "Save As...");
    EXPECT_TRUE(PromptService::asked()[1].text.startsWith("The value for '" + folder + "/two.asn1' in the Value Editor"))
        << PromptService::asked()[1].text.toStdString();
    EXPECT_FALSE(QFile::exists(folder + "/two.asn1"));
    EXPECT_EQ(editor->document(), file);
    EXPECT_EQ(window->editors().value(file), editor);
}

}  // namespace
