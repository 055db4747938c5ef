#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/setting.h"
#include "ide/valueeditor/contents_cell_editors.h"
#include "ide/valueeditor/unk_ext_level_path.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/wizards/open_encoding.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QTimer>
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }
QT_END_NAMESPACE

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

class ContentsEditorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/contents";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor_contents"), folder, QStringLiteral("C.qlproj"), true, &failure);
        ASSERT_TRUE(project) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        encoding.reset();
        project.reset();
        window.reset();
        application.reset();
        PromptService::clear();
    }
    bool open(const QString& name, const QString& pdu) {
        editor.reset();
        encoding = std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, RuleBer, pdu, QByteArray(),
                                                  EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        editor = std::make_unique<ValueEditor>();
        editor->resize(1000, 600);
        try {
            editor->load(encoding.get());
        } catch (const Exception& e) {
            failure = e.message();
            return false;
        }
        return true;
    }
    ValueTreeModel* model() const { return editor->model(); }
    template <typename T>
    T* cellEditor(const QVector<int>& rows);
    void acceptDialog(QString* title, const QString& pdu);
    QByteArray saved();
    QModelIndex at(const QVector<int>& rows, int column = 0) {
        QVector<int> path{0};
        path += rows;
        const QModelIndex index = model()->indexFromPath(LevelPath(path));
        return index.sibling(index.row(), column);
    }
    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QuilletApplication> application;
    std::unique_ptr<Window> window = std::make_unique<Window>();
    std::unique_ptr<Asn1Project> project;
    std::unique_ptr<EncodingFile> encoding;
    std::unique_ptr<ValueEditor> editor;
    QString folder;
    QString failure;
};

// Opens the cell editor of the row's value and returns it as T (null when it is another one).
template <typename T>
T* ContentsEditorsTest::cellEditor(const QVector<int>& rows) {
    const QModelIndex index = at(rows, 1);
    editor->treeView()->setCurrentIndex(index);
    editor->setCurrentIndex(index);
    editor->treeView()->edit(index);
    return qobject_cast<T*>(editor->treeView()->indexWidget(index));
}

// Runs `inside` on the next modal dialog as soon as it is up (looked for every 10 ms, for at
// most five seconds).
void whenDialog(const std::function<void(QDialog*)>& inside) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, inside] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr && ++*tries < 500)
            return;
        timer->stop();
        timer->deleteLater();
        ASSERT_NE(dialog, nullptr);
        inside(dialog);
    });
    timer->start(10);
}

// Accepts the add-file dialog once it runs, after choosing `pdu` in it when given; its title
// goes to `title`.
void ContentsEditorsTest::acceptDialog(QString* title, const QString& pdu) {
    whenDialog([title, pdu](QDialog* dialog) {
        *title = dialog->windowTitle();
        if (!pdu.isEmpty()) {
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("pduTypeComboBox"));
            ASSERT_NE(types, nullptr);
            types->setCurrentIndex(types->findText(pdu));
        }
        dialog->accept();
    });
}

QByteArray ContentsEditorsTest::saved() {
    QString error;
    EXPECT_TRUE(editor->save(error)) << error.toStdString();
    QFile file(encoding->filePath().absoluteFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Outer ::= SEQUENCE { body OCTET STRING (CONTAINING Inner) }, Inner ::= INTEGER. The file holds
// { body CONTAINING 7 }: 30 05 | 04 03 | 02 01 07 (X.690 8.9, 8.7, 8.3). The body's editor reads
// inner.ber (Inner 5: 02 01 05) in the dialog, and the save writes 30 05 04 03 02 01 05.
TEST_F(ContentsEditorsTest, ContainedValueReadFromAFile) {
    ASSERT_TRUE(open("outer.ber", "Outer")) << failure.toStdString();
    editor->treeView()->setColumnWidth(1, 240);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    EXPECT_EQ(at({0, 0}, 1).data().toString(), QStringLiteral("CONTAINING 7"));
    auto* cell = cellEditor<ContainedTypeGroupEditor>({0, 0});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->lineEdit()->text(), QStringLiteral("CONTAINING 7"));
    editor->treeView()->expand(at({0, 0}));
    QString shotError;
    EXPECT_TRUE(quilletTest::saveScreenshot(editor.get(), "value-editor-contained", &shotError))
        << shotError.toStdString();

    // A cancelled dialog changes nothing.
    whenDialog([](QDialog* dialog) { dialog->reject(); });
    PromptService::queueAnswer(folder + "/inner.ber");
    QTest::mouseClick(cell->openFileButton(), Qt::LeftButton);
    EXPECT_EQ(editor->undoStack()->count(), 0);
    EXPECT_TRUE(cell->lastError().isEmpty());

    QString title;
    acceptDialog(&title, QString());
    PromptService::queueAnswer(folder + "/inner.ber");
    QTest::mouseClick(cell->openFileButton(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Open Encoding File"));
    ASSERT_EQ(editor->undoStack()->count(), 1)
        << window->messages.join("\n").toStdString() << " / " << cell->lastError().toStdString();
    EXPECT_EQ(editor->undoStack()->text(0),
              QStringLiteral("ValueToValueCommand - Value: body (CONTAINING 7 -> CONTAINING 5)"));
    EXPECT_FALSE(editor->treeView()->isEditing());
    editor->treeView()->expand(at({0, 0}));
    EXPECT_EQ(at({0, 0, 0}, 0).data().toString(), QStringLiteral("<contained>"));
    EXPECT_EQ(at({0, 0, 0}, 1).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(saved(), hex("30 05 04 03 02 01 05"));
    editor->undo();
    EXPECT_EQ(at({0, 0}, 1).data().toString(), QStringLiteral("CONTAINING 7"));
    EXPECT_EQ(saved(), hex("30 05 04 03 02 01 07"));

    // The line takes value notation too.
    cell = cellEditor<ContainedTypeGroupEditor>({0, 0});
    ASSERT_NE(cell, nullptr);
    cell->lineEdit()->setText(QStringLiteral("CONTAINING 6"));
    QTest::keyClick(cell->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(saved(), hex("30 05 04 03 02 01 06"));
}

// A reload reads the file as it now stands and keeps the hidden columns, the expanded rows and
// the undo history. two.ber holds { body CONTAINING 7 } and { body CONTAINING 5 }; the file is
// then rewritten with 09 in place of the first 07.
TEST_F(ContentsEditorsTest, ReloadReadsTheFileAgain) {
    ASSERT_TRUE(open("two.ber", "Outer")) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    view->expand(at({1}));
    view->expand(at({1, 0}));
    view->setColumnHidden(4, true);
    ASSERT_TRUE(editor->pushCommand(new ValueEditorUndoCommand(model(), "body", LevelPath(at({1, 0})),
                                                               ValueEditorUndoCommand::ValueToValueCommand,
                                                               "CONTAINING 5", "CONTAINING 6")));
    {
        QFile file(folder + "/two.ber");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(hex("30 05 04 03 02 01 09 30 05 04 03 02 01 05"));
    }
    editor->reload();
    EXPECT_EQ(at({0, 0}, 1).data().toString(), QStringLiteral("CONTAINING 9"));
    EXPECT_EQ(at({1, 0}, 1).data().toString(), QStringLiteral("CONTAINING 5"));
    EXPECT_TRUE(view->isExpanded(at({1})));
    EXPECT_TRUE(view->isExpanded(at({1, 0})));
    EXPECT_EQ(at({1, 0, 0}, 0).data().toString(), QStringLiteral("<contained>"));
    EXPECT_TRUE(view->isColumnHidden(4));
    EXPECT_FALSE(view->isColumnHidden(3));
    EXPECT_EQ(editor->undoStack()->count(), 1);
    EXPECT_TRUE(editor->updatesEnabled());
    // A file that holds no message any more: the failure comes out, the editor stays usable.
    {
        QFile file(folder + "/two.ber");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    EXPECT_THROW(editor->reload(), Exception);
    EXPECT_TRUE(editor->updatesEnabled());
}

// Ext ::= SEQUENCE { a INTEGER, ... } decodes { a 1 } followed by an extension it does not
// know, BOOLEAN TRUE (01 01 FF): 30 06 | 02 01 01 | 01 01 FF. The extension's row keeps its
// bytes through edits and saves; removed, its text stays stashed, so that its row stays and
// adding it back restores the old bytes.
TEST_F(ContentsEditorsTest, UnknownExtensionKeptThroughEditsAndSaves) {
    ASSERT_TRUE(open("ext.ber", "Ext")) << failure.toStdString();
    EXPECT_EQ(at({0, 1}, 0).data().toString(), QStringLiteral("unknown extension"));
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    const UnkExtLevelPath stashed = editor->unknownExtensions().first();
    EXPECT_EQ(stashed.rows(), (QVector<int>{-1, 0, 1}));
    EXPECT_TRUE(stashed.text().contains(QStringLiteral("'0101FF'H"))) << stashed.text().toStdString();

    // An edit of a: the extension is written after it as it came.
    ASSERT_TRUE(editor->pushCommand(new ValueEditorUndoCommand(
        model(), "a", LevelPath(at({0, 0})), ValueEditorUndoCommand::ValueToValueCommand, "1", "2")));
    EXPECT_EQ(saved(), hex("30 06 02 01 02 01 01 FF"));
    EXPECT_EQ(editor->unknownExtensions().size(), 1);

    // Removed: the row stays (absent) with its stashed text.
    ASSERT_TRUE(model()->setData(at({0, 1}), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(saved(), hex("30 03 02 01 02"));
    EXPECT_EQ(at({0, 1}, 0).data().toString(), QStringLiteral("unknown extension"));
    EXPECT_EQ(at({0, 1}, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    EXPECT_EQ(editor->unknownExtensions().first().text(), stashed.text());
    // Added back: the old bytes return.
    ASSERT_TRUE(model()->setData(at({0, 1}), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(saved(), hex("30 06 02 01 02 01 01 FF"));
    // Undo and redo go the same way.
    editor->undo();
    EXPECT_EQ(saved(), hex("30 03 02 01 02"));
    editor->redo();
    EXPECT_EQ(saved(), hex("30 06 02 01 02 01 01 FF"));

    // A new value for the whole PDU without the extension takes its entry into the command;
    // the undo puts it back into the stash before the rows are built again, and the value
    // comes back with the extension.
    const QString whole = model()->nodeFromIndex(at({0}))->valueNotation();
    ASSERT_TRUE(editor->pushCommand(new ValueEditorUndoCommand(
        model(), "Ext", LevelPath(at({0})), ValueEditorUndoCommand::ValueToValueCommand, whole, "{ a 5 }")))
        << window->messages.join("\n").toStdString();
    // The new value holds an empty placeholder in the extension's place.
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    EXPECT_FALSE(editor->unknownExtensions().first().text().contains(QStringLiteral("0101FF")));
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));
    auto* command = dynamic_cast<const ValueEditorUndoCommand*>(editor->undoStack()->command(
        editor->undoStack()->count() - 1));
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->affectedPaths().size(), 1);
    EXPECT_EQ(command->affectedPaths().first().text(), stashed.text());
    editor->undo();
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    EXPECT_EQ(editor->unknownExtensions().first().rows(), (QVector<int>{-1, 0, 1}));
    EXPECT_EQ(editor->unknownExtensions().first().text(), stashed.text());
    EXPECT_EQ(saved(), hex("30 06 02 01 02 01 01 FF"));
}

// Exts ::= SEQUENCE OF SEQUENCE { a INTEGER, ... } with two elements, each with an unknown extension: { a 1 } + 01 01 FF
// and { a 2 } + 01 01 00, i.e. 30 10 | 30 06 02 01 01 01 01 FF | 30 06 02 01 02 01 01 00. The
// stash follows the elements when one is deleted, and its undo brings the entry back.
TEST_F(ContentsEditorsTest, UnknownExtensionEntriesFollowTheElements) {
    ASSERT_TRUE(open("exts.ber", "Exts")) << failure.toStdString();
    const auto entries = [this] {
        QStringList list;
        for (const UnkExtLevelPath& entry : editor->unknownExtensions()) {
            QStringList rows;
            for (int row : entry.rows())
                rows << QString::number(row);
            const int at = entry.text().indexOf(QStringLiteral("'01"));
            list << rows.join(QLatin1Char(',')) + QLatin1Char(' ') + entry.text().mid(at, 9);
        }
        list.sort();
        return list;
    };
    // A PDU's entries are stashed when its rows are built.
    EXPECT_EQ(entries(), QStringList());
    ASSERT_TRUE(at({0, 0}).isValid());
    EXPECT_EQ(entries(), (QStringList{"-1,0,0,1 '0101FF'H", "-1,0,1,1 '010100'H"}));
    const QString first = model()->nodeFromIndex(at({0, 0}))->valueNotation();
    ASSERT_TRUE(editor->pushCommand(new ValueEditorUndoCommand(
        model(), "Exts", LevelPath(at({0})), ValueEditorUndoCommand::DeleteCommand, first, "0")))
        << window->messages.join("\n").toStdString();
    EXPECT_EQ(entries(), QStringList{"-1,0,0,1 '010100'H"});
    EXPECT_EQ(saved(), hex("30 08 30 06 02 01 02 01 01 00"));
    editor->undo();
    EXPECT_EQ(entries(), (QStringList{"-1,0,0,1 '0101FF'H", "-1,0,1,1 '010100'H"}));
    EXPECT_EQ(saved(), hex("30 10 30 06 02 01 01 01 01 FF 30 06 02 01 02 01 01 00"));
}

// Alt ::= CHOICE { i INTEGER, ... } holding an alternative it does not know, BOOLEAN TRUE
// (01 01 FF): the stash keeps the CHOICE's text under the CHOICE's own row. Choosing i keeps
// that entry (it is the alternative's own), writes i's initial value 02 01 00, and the undo
// brings the unknown alternative's bytes back.
TEST_F(ContentsEditorsTest, UnknownAlternativeStashedUnderItsChoice) {
    ASSERT_TRUE(open("alt.ber", "Alt")) << failure.toStdString();
    EXPECT_EQ(at({0, 0}, 0).data().toString(), QStringLiteral("unknown alternative"));
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    const UnkExtLevelPath stashed = editor->unknownExtensions().first();
    EXPECT_EQ(stashed.rows(), (QVector<int>{-1, 0}));
    EXPECT_TRUE(stashed.text().contains(QStringLiteral("'0101FF'H"))) << stashed.text().toStdString();
    ASSERT_TRUE(editor->pushCommand(new ValueEditorUndoCommand(model(), "Alt", LevelPath(at({0})),
                                                               ValueEditorUndoCommand::SetChoiceCommand,
                                                               model()->nodeFromIndex(at({0}))->valueNotation(), "0")))
        << window->messages.join("\n").toStdString();
    EXPECT_EQ(at({0, 0}, 0).data().toString(), QStringLiteral("i"));
    EXPECT_EQ(saved(), hex("02 01 00"));
    ASSERT_EQ(editor->unknownExtensions().size(), 1);
    EXPECT_EQ(editor->unknownExtensions().first().text(), stashed.text());
    editor->undo();
    EXPECT_EQ(at({0, 0}, 0).data().toString(), QStringLiteral("unknown alternative"));
    EXPECT_EQ(saved(), hex("01 01 FF"));
    EXPECT_EQ(editor->unknownExtensions().size(), 1);
}

// Only a value that holds decoded contents of a contents-constrained value has contents that the
// automatic encoding and decoding of contained values touches.
TEST_F(ContentsEditorsTest, AutoEncodedContents) {
    const struct {
        const char* file;
        const char* pdu;
        bool contents;
    } cases[] = {
        {"outer.ber", "Outer", true},     // { body CONTAINING 7 }
        {"holder.ber", "Holder", false},  // an open type holding an encoding
        {"ext.ber", "Ext", false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(open(c.file, c.pdu)) << failure.toStdString();
        EXPECT_EQ(editor->hasAutoEncodedContents(), c.contents) << c.file;
    }
}

// Plain text as value notation of a Unicode string type, checked by what it encodes to in BER
// (X.690 8.23: UTF8String octets are the UTF-8 form, tag 12; BMPString two octets per
// character, tag 30).
TEST_F(ContentsEditorsTest, ValueNotationFromPlainText) {
    const struct {
        const char* pdu;
        QString text;
        const char* notation;
        const char* ber;
    } cases[] = {
        {"Name", QStringLiteral("a\"b"), "\"a\"\"b\"", "0C 03 61 22 62"},
        {"Name", QString::fromUtf8("a\xc3\xa9"), "{\"a\", {0,0,0,233}}", "0C 03 61 C3 A9"},
        {"Name", QString::fromUtf8("\xf0\x9f\x98\x80"), "{{0,1,246,0}}", "0C 04 F0 9F 98 80"},
        {"Wide", QString::fromUtf8("a\xf0\x9f\x98\x80"), "\"a\"", "1E 02 00 61"},  // no room beyond 16 bits
        {"Name", QString(), "\"\"", "0C 00"},
    };
    for (const auto& c : cases) {
        window->messages.clear();
        TypeNode* type = project->runtimeSession().findType(c.pdu);
        ASSERT_NE(type, nullptr) << c.pdu;
        const QByteArray notation = type->valueNotationFromText(c.text);
        EXPECT_EQ(notation, QByteArray(c.notation)) << c.notation;
        RuntimeCoder reader(&project->runtimeSession());
        reader.encodingRule = RuleValueNotation;
        reader.pduType = type;
        ValueNode* read = nullptr;
        ASSERT_EQ(reader.decodeText(QString::fromUtf8(notation), &read), 0) << reader.errorText.toStdString();
        std::unique_ptr<ValueNode> value(read);
        RuntimeCoder writer(&project->runtimeSession());
        writer.encodingRule = RuleBer;
        ASSERT_EQ(writer.encode(value.get()), 0) << writer.errorText.toStdString();
        EXPECT_EQ(writer.output, hex(c.ber)) << c.notation;
        EXPECT_EQ(window->messages.join("\n").contains("illegal character"), QByteArray(c.pdu) == "Wide") << c.notation;
    }
}

// Holder ::= SEQUENCE { id INTEGER, body TYPE-IDENTIFIER.&Type }: an open type outside a table
// constraint keeps the encoding it holds, 02 01 07, in { id 1, body ... } = 30 06 02 01 01 02 01
// 07. Read as the PDU Inner from inner.ber it holds the encoding of Inner 5, written 30 06 02 01
// 01 02 01 05.
TEST_F(ContentsEditorsTest, OpenTypeValueReadFromAFile) {
    ASSERT_TRUE(open("holder.ber", "Holder")) << failure.toStdString();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    EXPECT_EQ(at({0, 1}, 1).data().toString(), QStringLiteral("OCTET STRING : '020107'H"));
    auto* cell = cellEditor<OpenTypeGroupEditor>({0, 1});
    ASSERT_NE(cell, nullptr);
    QString title;
    acceptDialog(&title, QStringLiteral("Inner"));
    PromptService::queueAnswer(folder + "/inner.ber");
    QTest::mouseClick(cell->openFileButton(), Qt::LeftButton);
    EXPECT_EQ(title, QStringLiteral("Open Encoding File"));
    ASSERT_EQ(editor->undoStack()->count(), 1)
        << window->messages.join("\n").toStdString() << " / " << cell->lastError().toStdString();
    EXPECT_EQ(editor->undoStack()->text(0),
              QStringLiteral("ValueToValueCommand - Value: body (OCTET STRING : '020107'H -> OCTET STRING : '020105'H)"));
    EXPECT_EQ(saved(), hex("30 06 02 01 01 02 01 05"));
    editor->undo();
    EXPECT_EQ(saved(), hex("30 06 02 01 01 02 01 07"));
}

}  // namespace

// Ext decoded from 30 03 02 01 05 ({ a 5 }, X.690) keeps no unknown extension: its empty
// container gives no row, and the save writes the same bytes.
TEST_F(ContentsEditorsTest, AnExtensibleValueWithoutUnknownExtensionsShowsNoSuchRow) {
    ASSERT_TRUE(open("noext.ber", "Ext")) << failure.toStdString();
    const QModelIndex pdu = at({0});
    if (model()->canFetchMore(pdu)) model()->fetchMore(pdu);
    ASSERT_EQ(model()->rowCount(pdu), 1);
    EXPECT_EQ(at({0, 0}, 0).data().toString(), QStringLiteral("a"));
    EXPECT_EQ(at({0, 0}, 1).data().toString(), QStringLiteral("5"));
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));
}

// Inner is a PDU only as the type that Outer's body contains: the run-time knows that PDU as a
// copy without a name of its own. Its rows read as Inner does everywhere else: "Inner" for one
// message, "Inner 1", "Inner 2" for two (X.690: Inner 5 is 02 01 05, Inner 6 is 02 01 06).
TEST_F(ContentsEditorsTest, PduRowsOfAContainedTypeCarryItsName) {
    struct Case {
        const char* octets;
        QStringList rows;
    };
    const Case cases[] = {
        {"02 01 05", {"Inner"}},
        {"02 01 05 02 01 06", {"Inner 1", "Inner 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.octets);
        QFile file(folder + "/inners.ber");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(hex(c.octets));
        file.close();
        ASSERT_TRUE(open("inners.ber", "Inner")) << failure.toStdString();
        const QModelIndex root = model()->index(0, 0);
        QStringList rows;
        for (int r = 0; r < model()->rowCount(root); ++r)
            rows << model()->index(r, 0, root).data().toString();
        EXPECT_EQ(rows, c.rows);
    }
}
