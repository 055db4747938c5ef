// The value tree as the user works it, over the bundled sample (testdata/samples: sample.asn,
// sample-message.ber, a -ber project) compiled by the compiler:
//   Message { header { sequence 42, sent "20261217120000Z", priority high },
//             body reading : { sensor "T-01", value 21.5, flags '11000000'B } }
// (version absent, so it shows its DEFAULT 1). With the module's automatic tags its BER bytes
// are (X.690 8.9 SEQUENCE, 8.3 INTEGER, 8.25 GeneralizedTime, 8.4 ENUMERATED, 8.13 CHOICE,
// 8.23 IA5String, 8.5 REAL: 21.5 = 43 x 2^-1, 8.6 BIT STRING, 8.14 implicit context tags):
//   30 2C | A0 17 81 01 2A 82 0F "20261217120000Z" 83 01 02 | A1 11 A1 0F
//         | 80 04 "T-01" 81 03 80 FF 2B 82 02 00 C0
#include <memory>

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString& text, int) override { status.append(text); }
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { messages.append(text); }
    QStringList messages;
    QStringList status;
};

class ValueTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/sample";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("../samples"), folder, QStringLiteral("sample.qlproj"), false,
                                         &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        project.reset();
        window.reset();
        application.reset();
        PromptService::clear();
    }

    // The project's sample-message.ber in a shown editor.
    void open() {
        ASSERT_FALSE(project->encodingFiles().isEmpty());
        document = dynamic_cast<EncodingFile*>(project->encodingFiles().first());
        ASSERT_NE(document, nullptr);
        editor = std::make_unique<ValueEditor>();
        editor->resize(1000, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        try {
            editor->load(document);
        } catch (const Exception& e) {
            FAIL() << e.message().toStdString();
        }
    }
    QModelIndex at(const QVector<int>& rows, int column = 0) {
        const QModelIndex index = editor->model()->indexFromPath(LevelPath(QVector<int>{0} + rows));
        return index.sibling(index.row(), column);
    }
    // Clicks the expander of the row, as the user opens it.
    void clickExpander(const QVector<int>& rows) {
        ValueTreeView* view = editor->treeView();
        const QRect name = view->visualRect(at(rows));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(name.left() - view->indentation() / 2, name.center().y()));
    }
    void clickCell(const QModelIndex& index) {
        ValueTreeView* view = editor->treeView();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(index).center());
    }
    QByteArray onDisk() {
        QFile file(document->filePath().absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    EncodingFile* document = nullptr;
    std::unique_ptr<ValueEditor> editor;
    QString folder;
};

TEST_F(ValueTreeViewTest, ReturnInAStringCellCommitsTheTextAndTheSaveWritesIt) {
    open();
    ValueTreeView* view = editor->treeView();
    clickExpander({0, 1});
    ASSERT_TRUE(view->isExpanded(at({0, 1})));
    clickExpander({0, 1, 0});
    ASSERT_TRUE(view->isExpanded(at({0, 1, 0})));
    const QModelIndex sensor = at({0, 1, 0, 0}, 1);
    ASSERT_EQ(sensor.data().toString(), QStringLiteral("\"T-01\""));
    clickCell(sensor);
    ASSERT_TRUE(view->isEditing());
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus, QStringLiteral("T-02"));
    QTest::keyClick(focus, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(at({0, 1, 0, 0}, 1).data().toString(), QStringLiteral("\"T-02\""));
    QString error;
    ASSERT_TRUE(editor->save(error)) << error.toStdString();
    EXPECT_EQ(onDisk(), hex("302c a017 8101 2a82 0f32 3032 3631 3231 3731 3230 3030 305a 8301 02a1 11a1 0f80"
                            "0454 2d30 3281 0380 ff2b 8202 00c0"));
}

}  // namespace
