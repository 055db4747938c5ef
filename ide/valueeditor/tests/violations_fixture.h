// The project of testdata/ide/valueeditor_violations compiled by the compiler, and value editors
// over its encoding files, for the tests of constraint violations and of drag and drop.
#pragma once

#include <memory>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QModelIndex>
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
#include "ide/settings/setting.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

namespace violationsTest {

inline QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// The main window as the editors see it: its messages, and the updates it hands to every
// editor it knows (as the real window does for the editors of the active project).
class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString& text, int) override { status.append(text); }
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { messages.append(text); }
    bool updateValueEditors(int mode, const QVariant& data) override {
        updates.append(mode);
        for (ValueEditor* editor : editors)
            editor->applyUpdate(ValueEditor::UpdateMode(mode), data);
        return true;
    }
    QStringList messages;
    QStringList status;
    QList<int> updates;
    QList<ValueEditor*> editors;
};

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/violations";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor_violations"), folder, QStringLiteral("V.qlproj"), true, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        window->editors.clear();
        editors.clear();
        files.clear();
        project.reset();
        window.reset();
        application.reset();
        PromptService::clear();
    }

    // A new editor over a fresh copy of the fixture file; null when the load threw.
    // With `shown` the editor is on screen before the load.
    ValueEditor* open(const QString& name, const QString& pdu, bool shown = false) {
        QFile::remove(folder + "/" + name);
        QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/valueeditor_violations/") + name, folder + "/" + name);
        QFile(folder + "/" + name).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        files.push_back(std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, RuleBer, pdu,
                                                       QByteArray(), EncodingFile::EncodingFileOptions(),
                                                       EncodingFile::SaveOptions()));
        editors.push_back(std::make_unique<ValueEditor>());
        ValueEditor* editor = editors.back().get();
        editor->resize(1000, 600);
        if (shown) {
            editor->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(editor));
        }
        try {
            editor->load(files.back().get());
        } catch (const Exception& e) {
            failure = e.message();
            return nullptr;
        }
        loadClock.start();
        window->editors.append(editor);
        return editor;
    }
    // The index of a row path below the root: {1} is the second PDU, {1, 0} its first child.
    static QModelIndex at(ValueEditor* editor, const QVector<int>& rows, int column = 0) {
        QVector<int> path{0};
        path += rows;
        const QModelIndex index = editor->model()->indexFromPath(LevelPath(path));
        return index.sibling(index.row(), column);
    }
    static QString cell(ValueEditor* editor, const QVector<int>& rows, int column, int role = Qt::DisplayRole) {
        return editor->model()->data(at(editor, rows, column), role).toString();
    }
    // The rows of the current index from the top (empty without one).
    static QVector<int> currentRows(ValueEditor* editor) {
        const QModelIndex current = editor->currentIndex();
        if (!current.isValid())
            return {};
        QVector<int> rows = LevelPath(current.sibling(current.row(), 0)).rows();
        rows.removeFirst();
        return rows;
    }
    static QStringList pduNames(ValueEditor* editor) {
        QStringList names;
        const QModelIndex top = editor->model()->index(0, 0);
        for (int r = 0; r < editor->model()->rowCount(top); ++r)
            names << editor->model()->index(r, 0, top).data().toString();
        return names;
    }
    QByteArray saved(ValueEditor* editor) {
        QString error;
        EXPECT_TRUE(editor->save(error)) << error.toStdString();
        QFile file(editor->document()->filePath().absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    std::vector<std::unique_ptr<EncodingFile>> files;
    std::vector<std::unique_ptr<ValueEditor>> editors;
    QString folder;
    QString failure;
    QElapsedTimer loadClock;  // started when the last load returned
};

}  // namespace violationsTest
