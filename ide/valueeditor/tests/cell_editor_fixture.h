// What the string and time cell-editor tests share: the environment's application object per
// test, and a value editor over a one-value file of testdata/ide/valueeditor_strings (the
// project there compiled by the compiler), whose Value cell a test opens, edits through the
// cell editor's dialog and commits as the user would.
#pragma once

#include <memory>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

namespace cellEditorTest {

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// Collects what the editor posts instead of a main window.
class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { messages << text; }
    QStringList messages;
};

// The application object of one test.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
    }
    void TearDown() override {
        application.reset();
        PromptService::clear();
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
};

// A value editor over the fixture project's files.
class ValueCellTest : public ApplicationTest {
protected:
    void SetUp() override {
        ApplicationTest::SetUp();
        if (application == nullptr)
            return;
        folder = quilletTest::testFolder() + "/valueeditor_strings";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor_strings"), folder, QStringLiteral("S.qlproj"), false, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        encoding.reset();
        project.reset();
        window.reset();
        ApplicationTest::TearDown();
    }

    // Opens the BER file as values of the PDU type in a shown editor; false when the load threw.
    bool open(const QString& file, const QString& pdu) {
        editor.reset();
        encoding = std::make_unique<EncodingFile>(project.get(), folder + "/" + file, 0, RuleBer, pdu, QByteArray(),
                                                  EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        editor = std::make_unique<ValueEditor>();
        editor->resize(900, 500);
        try {
            editor->load(encoding.get());
        } catch (const Exception& e) {
            ADD_FAILURE() << e.message().toStdString();
            return false;
        }
        editor->show();
        return QTest::qWaitForWindowExposed(editor.get());
    }
    // The Value cell of the row path below the PDU rows ({0} the first PDU, {0, 0} its first
    // component).
    QModelIndex valueCell(const QVector<int>& rows) {
        const QModelIndex index = editor->model()->indexFromPath(LevelPath(QVector<int>{0} + rows));
        return index.sibling(index.row(), 1);
    }
    // Opens the cell editor of the Value cell by a click, as the user does.
    template <class Editor>
    Editor* openCell(const QVector<int>& rows) {
        ValueTreeView* view = editor->treeView();
        const QModelIndex cell = valueCell(rows);
        view->setCurrentIndex(cell);
        view->edit(cell);
        return qobject_cast<Editor*>(view->indexWidget(cell));
    }
    // The file's bytes after a save.
    QByteArray saved() {
        QString error;
        EXPECT_TRUE(editor->save(error)) << error.toStdString();
        QFile file(encoding->filePath().absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void clickOk(QDialogButtonBox* buttons) {
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    }

    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    std::unique_ptr<EncodingFile> encoding;
    std::unique_ptr<ValueEditor> editor;
    QString folder;
};

}  // namespace cellEditorTest
