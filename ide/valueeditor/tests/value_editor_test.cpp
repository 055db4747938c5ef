// The value editor over the fixtures of testdata/ide/valueeditor, compiled by the compiler:
//   Msg ::= SEQUENCE { a INTEGER (0..7), b BOOLEAN OPTIONAL, s SEQUENCE OF INTEGER }
// with the module's explicit tags, so each field carries its universal tag (X.690 8.3, 8.2, 8.10):
//   { a 3, b TRUE, s { 1, 2 } }  30 0E | 02 01 03 | 01 01 FF | 30 06 02 01 01 02 01 02
//   { a 1, s { } }               30 05 02 01 01 30 00
//   { a 9, b FALSE, s { 5 } }    30 0B 02 01 09 01 01 00 30 03 02 01 05   (a = 9 violates 0..7)
// P ::= SEQUENCE { x INTEGER (0..7), y INTEGER (0..7) } in unaligned PER (X.691 13.2.6: three
// bits each): { x 5, y 3 } is 101 011 00 = AC. Other has a DEFAULT SEQUENCE d and a CHOICE c:
//   { c i : 5 } is 30 03 02 01 05.
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QSettings>
#include <QSplitter>
#include <QTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/splitter.h"
#include "ide/app/testing/test_support.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/setting.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/unk_ext_level_path.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_delegate.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/valueeditor/tests/project_fixture.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

const char* const One = "30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02";

class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString& text, int) override { status.append(text); }
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int severity) override { messages.append({text, severity}); }
    struct Message {
        QString text;
        int severity;
    };
    QList<Message> messages;
    QStringList status;
    QString all() const {
        QStringList texts;
        for (const Message& m : messages)
            texts << m.text;
        return texts.join(QLatin1Char('\n'));
    }
};

class ValueEditorTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr)
            GTEST_SKIP() << "another application object exists in this process";
        setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
        QDir().mkpath(quilletTest::testFolder() + "/tmp");
        PromptService::setScripted(true);
        PromptService::clear();
        application = std::make_unique<QuilletApplication>(argc, argv);
        folder = quilletTest::testFolder() + "/valueeditor";
        QString failure;
        project = compiledFixtureProject(QStringLiteral("valueeditor"), folder, QStringLiteral("V.qlproj"), true, &failure);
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

    // Opens the file in a new editor; false when the load threw (the message in `failure`).
    bool open(const QString& name, int rule = RuleBer, const QString& pdu = QStringLiteral("Msg"),
              int limit = 0) {
        editor.reset();
        // Each load starts from the fixture as it stands (saves of earlier cases overwrite it).
        QFile::remove(folder + "/" + name);
        QFile::copy(QStringLiteral(TESTDATA_DIR "/ide/valueeditor/") + name, folder + "/" + name);
        QFile(folder + "/" + name).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        encoding = std::make_unique<EncodingFile>(project.get(), folder + "/" + name, 0, rule, pdu, QByteArray(),
                                                  EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        EncodingFile::EncodingFileOptions options;
        options.numberOfRecordToDecode = limit;
        encoding->setEncodingFileOptions(options);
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
    // The index of a row path below the PDU rows: {0} is the first PDU, {0, 2, 1} its s's
    // second element.
    QModelIndex at(const QVector<int>& rows, int column = 0) {
        QVector<int> path{0};
        path += rows;
        const QModelIndex index = model()->indexFromPath(LevelPath(path));
        return index.sibling(index.row(), column);
    }
    QString cell(const QVector<int>& rows, int column, int role = Qt::DisplayRole) {
        return model()->data(at(rows, column), role).toString();
    }
    QStringList pduNames() {
        QStringList names;
        const QModelIndex top = model()->index(0, 0);
        for (int r = 0; r < model()->rowCount(top); ++r)
            names << model()->index(r, 0, top).data().toString();
        return names;
    }
    QByteArray saved() {
        QString error;
        EXPECT_TRUE(editor->save(error)) << error.toStdString();
        QFile file(encoding->filePath().absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    ValueEditorUndoCommand* command(int type, const QVector<int>& rows, const QString& oldValue,
                                    const QString& newValue) {
        const QModelIndex index = at(rows);
        return new ValueEditorUndoCommand(model(), index.data().toString(), LevelPath(index),
                                          ValueEditorUndoCommand::CommandType(type), oldValue, newValue);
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

TEST_F(ValueEditorTest, LoadNamesRowsAndReports) {
    struct Case {
        const char* file;
        int limit;
        QStringList names;
        QString message;  // a part of the posted message
        int severity;
    } cases[] = {
        // a = 9 in the third message: decoded again with constraint checking off.
        {"three.ber", 0, {"Msg 1", "Msg 2", "Msg 3"}, "The 'three.ber' file was decoded successfully. ", 1},
        {"one.ber", 0, {"Msg"}, "The 'one.ber' file was decoded successfully. ", 1},
        {"bad.ber", 0, {"Msg 1", "Undecodable PDU", "Msg 3"}, "The 'bad.ber' file was decoded successfully. ", 1},
        {"partial.ber", 0, {"Msg 1", "Msg 2"},
         "The 'partial.ber' file was partially decoded, 2 PDUs were successfully processed. Decoding the rest of "
         "the data starting on byte position 32 failed",
         2},
        {"good3.ber", 2, {"Msg 1", "Msg 2"}, "The ''good3.ber' file' was partially decoded.  ", 1},
    };
    for (const Case& c : cases) {
        window->messages.clear();
        ASSERT_TRUE(open(c.file, RuleBer, "Msg", c.limit)) << c.file << " " << failure.toStdString();
        EXPECT_EQ(pduNames(), c.names) << c.file;
        ASSERT_FALSE(window->messages.isEmpty()) << c.file;
        EXPECT_TRUE(window->messages.last().text.startsWith(c.message))
            << c.file << ": " << window->messages.last().text.toStdString();
        EXPECT_EQ(window->messages.last().severity, c.severity) << c.file;
    }
    // The violating value is shown with its value; the first row is current and expanded.
    ASSERT_TRUE(open("three.ber"));
    EXPECT_EQ(editor->currentIndex(), at({0}));
    EXPECT_TRUE(editor->treeView()->isExpanded(at({0})));
    EXPECT_EQ(cell({2, 0}, 1), QStringLiteral("9"));
    EXPECT_EQ(cell({0, 1}, 0, Qt::CheckStateRole), QStringLiteral("2"));
    EXPECT_EQ(cell({1, 1}, 0, Qt::CheckStateRole), QStringLiteral("0"));  // b absent in Msg 2
    EXPECT_EQ(cell({0, 2}, 1), QStringLiteral("2"));                       // two elements
    // A file that is no encoding of Msg fails with the decoder's reason.
    EXPECT_FALSE(open("p.uper"));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Failed to decode 'p.uper' file"))) << failure.toStdString();
}

TEST_F(ValueEditorTest, OffsetLengthAndEncodingColumns) {
    ASSERT_TRUE(open("one.ber"));
    editor->treeView()->expand(at({0, 2}));
    EXPECT_EQ(model()->headerData(8, Qt::Horizontal).toString(), QStringLiteral("BER Encoding"));
    EXPECT_EQ(cell({0, 2, 1}, 0), QStringLiteral("INTEGER 2"));
    EXPECT_EQ(cell({0, 2, 1}, 6), QStringLiteral("13"));
    EXPECT_EQ(cell({0, 2, 1}, 6, Qt::ToolTipRole), QStringLiteral("13 bytes"));
    EXPECT_EQ(cell({0, 2, 1}, 7), QStringLiteral("3"));
    EXPECT_EQ(cell({0, 2, 1}, 7, Qt::ToolTipRole), QStringLiteral("3 bytes"));
    EXPECT_EQ(cell({0, 2, 1}, 8), QStringLiteral("02 01 02"));
    EXPECT_EQ(cell({0}, 7), QStringLiteral("16"));
    EXPECT_EQ(cell({0, 1}, 6), QStringLiteral("5"));
    EXPECT_EQ(cell({0, 1}, 7, Qt::ToolTipRole), QStringLiteral("3 bytes"));
    EXPECT_FALSE(editor->treeView()->isColumnHidden(8));
    EXPECT_EQ(editor->columnStateKey(), QStringLiteral("ValueEditor/ValueHeaderEnc"));

    // Unaligned PER: y starts 3 bits into byte 0 and takes 3 bits.
    ASSERT_TRUE(open("p.uper", RuleUper, "P")) << failure.toStdString();
    EXPECT_EQ(cell({0, 1}, 1), QStringLiteral("3"));
    EXPECT_EQ(cell({0, 1}, 6), QStringLiteral("0:3"));
    EXPECT_EQ(cell({0, 1}, 7), QStringLiteral("0:3"));
    EXPECT_EQ(cell({0, 1}, 7, Qt::ToolTipRole), QStringLiteral("0 bytes and 3 bits"));
    EXPECT_EQ(model()->headerData(8, Qt::Horizontal).toString(), EncodingRules::name(RuleUper) + QStringLiteral(" Encoding"));

    // A value-notation file has no encoding columns and keeps its own column state.
    ASSERT_TRUE(open("msg.txt", RuleValueNotation)) << failure.toStdString();
    EXPECT_EQ(pduNames(), QStringList{"Msg"});
    for (int column = 6; column <= 8; ++column) {
        EXPECT_TRUE(editor->treeView()->isColumnHidden(column)) << column;
        EXPECT_EQ(model()->headerData(column, Qt::Horizontal, ValueTreeModel::ColumnAlwaysHiddenRole).toBool(), true);
    }
    EXPECT_EQ(editor->columnStateKey(), QStringLiteral("ValueEditor/ValueHeader"));
    // The state kept at the close comes back with the next editor of such a file (a BER file
    // keeps its own); the columns it cannot show stay hidden.
    editor->treeView()->header()->resizeSection(0, 321);
    editor->treeView()->setColumnHidden(3, true);
    editor.reset();
    EXPECT_FALSE(QuilletApplication::settings()->value(QStringLiteral("ValueEditor/ValueHeader")).toByteArray().isEmpty());
    ASSERT_TRUE(open("msg.txt", RuleValueNotation)) << failure.toStdString();
    EXPECT_EQ(editor->treeView()->header()->sectionSize(0), 321);
    EXPECT_TRUE(editor->treeView()->isColumnHidden(3));
    for (int column = 6; column <= 8; ++column)
        EXPECT_TRUE(editor->treeView()->isColumnHidden(column)) << column;
    ASSERT_TRUE(open("one.ber"));
    EXPECT_FALSE(editor->treeView()->isColumnHidden(3));
    EXPECT_NE(editor->treeView()->header()->sectionSize(0), 321);
}

TEST_F(ValueEditorTest, TreeViewClicksAndKeys) {
    ASSERT_TRUE(open("one.ber"));
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    ValueTreeView* view = editor->treeView();
    // A click on a's Value cell opens its cell editor.
    const QRect a = view->visualRect(at({0, 0}, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, a.center());
    EXPECT_TRUE(view->isEditing());
    auto* cellEditor = qobject_cast<CellEditor*>(view->indexWidget(at({0, 0}, 1)));
    ASSERT_NE(cellEditor, nullptr);
    EXPECT_EQ(cellEditor->value().toString(), QStringLiteral("3"));
    // Up and Down while editing keep the row.
    const QModelIndex before = view->currentIndex();
    QTest::keyClick(cellEditor->lineEdit(), Qt::Key_Down);
    QTest::keyClick(cellEditor->lineEdit(), Qt::Key_Up);
    EXPECT_EQ(view->currentIndex(), before);
    view->closeCellEditor(false);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(editor->undoStack()->count(), 0);
    // Typing 5 and Return hands the text to the delegate, which pushes the command.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, a.center());
    cellEditor = qobject_cast<CellEditor*>(view->indexWidget(at({0, 0}, 1)));
    ASSERT_NE(cellEditor, nullptr);
    cellEditor->lineEdit()->selectAll();
    QTest::keyClicks(cellEditor->lineEdit(), QStringLiteral("5"));
    QTest::keyClick(cellEditor->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(editor->undoStack()->text(0), QStringLiteral("ValueToValueCommand - Value: a (3 -> 5)"));
    EXPECT_EQ(cell({0, 0}, 1), QStringLiteral("5"));
    // A double click on the name of a row with children expands it.
    const QRect s = view->visualRect(at({0, 2}, 0));
    EXPECT_FALSE(view->isExpanded(at({0, 2})));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, s.center());
    EXPECT_TRUE(view->isExpanded(at({0, 2})));
}

TEST_F(ValueEditorTest, CommandsChangeTheSavedBytesAndUndoRestoresThem) {
    using C = ValueEditorUndoCommand;
    struct Case {
        int type;
        QVector<int> rows;
        const char* oldValue;
        const char* newValue;
        const char* text;
        const char* bytes;
    } cases[] = {
        {C::ValueToValueCommand, {0, 0}, "3", "5", "ValueToValueCommand - Value: a (3 -> 5)",
         "30 0E 02 01 05 01 01 FF 30 06 02 01 01 02 01 02"},
        {C::ValueToNullCommand, {0, 1}, "TRUE", nullptr, "ValueToNullCommand - Value: b (TRUE -> Optional)",
         "30 0B 02 01 03 30 06 02 01 01 02 01 02"},
        {C::DeleteCommand, {0, 2}, "2", "1", "DeleteCommand - Value: s (2 -> 1)",
         "30 0B 02 01 03 01 01 FF 30 03 02 01 01"},
        {C::InsertChildCommand, {0, 2}, nullptr, "2", "InsertChildCommand - Value: s (2 -> 2)",
         "30 11 02 01 03 01 01 FF 30 09 02 01 01 02 01 02 02 01 00"},
        {C::SetChildCountCommand, {0, 2}, "{ 1, 2 }", "1", "SetChildCountCommand - Value: s ({ 1, 2 } -> 1)",
         "30 0B 02 01 03 01 01 FF 30 03 02 01 01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(open("one.ber"));
        editor->treeView()->expand(at({0, 2}));
        ASSERT_TRUE(editor->pushCommand(command(c.type, c.rows, c.oldValue, c.newValue)));
        ASSERT_EQ(editor->undoStack()->count(), 1);
        EXPECT_EQ(editor->undoStack()->text(0), QString::fromLatin1(c.text));
        EXPECT_EQ(editor->undoStack()->command(0)->id(), c.type);
        EXPECT_TRUE(editor->isModified());
        EXPECT_EQ(saved(), hex(c.bytes));
        EXPECT_FALSE(editor->isModified());
        editor->undo();
        EXPECT_EQ(saved(), hex(One));
        editor->redo();
        EXPECT_EQ(saved(), hex(c.bytes));
    }
}

TEST_F(ValueEditorTest, DefaultsRedirectsAndCommandsThatChangeNothing) {
    using C = ValueEditorUndoCommand;
    ASSERT_TRUE(open("other.ber", RuleBer, "Other")) << failure.toStdString();
    EXPECT_EQ(cell({0, 2}, 1), QStringLiteral("i"));
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));
    // n shows its default 4; giving it 6 and resetting it reads "(6 -> Default)".
    EXPECT_EQ(cell({0, 0}, 1), QStringLiteral("4"));
    EXPECT_EQ(cell({0, 0}, 4), QStringLiteral("4"));
    EXPECT_TRUE(model()->data(at({0, 0}, 1), Qt::FontRole).value<QFont>().italic());
    ASSERT_TRUE(editor->pushCommand(command(C::DefaultToValueCommand, {0, 0}, nullptr, "6")));
    EXPECT_EQ(cell({0, 0}, 1), QStringLiteral("6"));
    EXPECT_EQ(saved(), hex("30 08 A2 03 02 01 06 02 01 05"));
    editor->setCurrentIndex(at({0, 0}));
    editor->onDelete();
    EXPECT_EQ(editor->undoStack()->text(1), QStringLiteral("ValueToDefaultCommand - Value: n (6 -> Default)"));
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));

    // An edit inside d (which shows its default) gives d its default first; one undo returns it.
    editor->treeView()->expand(at({0, 1}));
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 1, 0}, "1", "7")));
    auto* redirected = static_cast<const ValueEditorUndoCommand*>(editor->undoStack()->command(2));
    EXPECT_EQ(redirected->type(), C::DefaultToValueCommand);
    EXPECT_EQ(redirected->subCommandType(), C::ValueToValueCommand);
    EXPECT_EQ(cell({0, 1, 0}, 1), QStringLiteral("7"));
    EXPECT_EQ(saved(), hex("30 0D A0 08 30 06 02 01 07 02 01 02 02 01 05"));
    editor->undo();
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));
    EXPECT_EQ(editor->undoStack()->count(), 3);

    // The delegate pushes nothing for text that changes nothing; every command is its own entry.
    ASSERT_TRUE(open("one.ber"));
    editor->treeView()->expand(at({0, 2}));
    ValueEditorDelegate* delegate = editor->delegate();
    struct NoChange {
        QVector<int> rows;
        const char* text;
    } none[] = {{{0, 0}, "3"}, {{0, 2}, "-1"}, {{0, 2}, "abc"}, {{0, 2}, "2"}, {{0, 0}, ""}};
    for (const NoChange& n : none)
        EXPECT_EQ(delegate->commandFor(at(n.rows, 1), n.text), nullptr) << n.text;
    ASSERT_TRUE(open("other.ber", RuleBer, "Other"));
    EXPECT_EQ(cell({0, 2}, 1), QStringLiteral("i"));
    EXPECT_EQ(delegate = editor->delegate(), editor->delegate());
    EXPECT_EQ(delegate->commandFor(at({0, 2}, 1), "i"), nullptr);
    std::unique_ptr<ValueEditorUndoCommand> choice(delegate->commandFor(at({0, 2}, 1), "t"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->type(), C::SetChoiceCommand);
    ASSERT_TRUE(open("one.ber"));
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(editor->pushCommand(editor->delegate()->commandFor(at({0, 0}, 1), i == 0 ? "4" : "5")));
    EXPECT_EQ(editor->undoStack()->count(), 2);
    EXPECT_EQ(saved(), hex("30 0E 02 01 05 01 01 FF 30 06 02 01 01 02 01 02"));
}

TEST_F(ValueEditorTest, FailedCommandsAndUndoReportInsteadOfThrowing) {
    using C = ValueEditorUndoCommand;
    ASSERT_TRUE(open("one.ber"));
    // Text that is no INTEGER: reported, nothing on the stack, the value unchanged.
    EXPECT_FALSE(editor->pushCommand(command(C::ValueToValueCommand, {0, 0}, "3", "abc"), QStringLiteral("Paste")));
    EXPECT_EQ(editor->undoStack()->count(), 0);
    EXPECT_TRUE(window->all().contains(QStringLiteral("Failed to assign the value.\n"))) << window->all().toStdString();
    EXPECT_EQ(window->status.last(), QStringLiteral("Paste failed"));
    EXPECT_EQ(saved(), hex(One));
    // An undo whose row is gone reports "Invalid node." and leaves the stack where it was.
    editor->treeView()->expand(at({0, 2}));
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 2, 1}, "2", "4")));
    ASSERT_TRUE(editor->pushCommand(command(C::SetChildCountCommand, {0, 2}, "2", "0")));
    auto* stale = new ValueEditorUndoCommand(model(), "s 2", LevelPath(QVector<int>{0, 0, 2, 1}),
                                             C::ValueToValueCommand, "4", "6");
    editor->undoStack()->push(stale);  // its row is gone: the redo does nothing
    window->messages.clear();
    editor->undo();
    EXPECT_TRUE(window->all().contains(QStringLiteral("Invalid node."))) << window->all().toStdString();
    EXPECT_EQ(editor->undoStack()->index(), 3);
}

TEST_F(ValueEditorTest, InsertDeleteAndTheClipboard) {
    using C = ValueEditorUndoCommand;
    ASSERT_TRUE(open("one.ber"));
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // Ctrl+Shift+N without a current row appends a new PDU.
    editor->setCurrentIndex(QModelIndex());
    editor->treeView()->selectionModel()->clear();
    editor->activateWindow();
    QTest::keyClick(editor->treeView(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(editor->undoStack()->count(), 1);
    EXPECT_EQ(editor->undoStack()->text(0), QStringLiteral("AppendPDUCommand - Value: New PDU (1 -> 1)"));
    EXPECT_EQ(pduNames(), (QStringList{"Msg 1", "Msg 2"}));
    EXPECT_EQ(editor->currentIndex(), at({1}));
    editor->undo();
    EXPECT_EQ(pduNames(), QStringList{"Msg 1"});

    // Four elements, element 3's row expanded: New Before on it selects the new element 3.
    ASSERT_TRUE(editor->pushCommand(command(C::SetChildCountCommand, {0, 2}, "2", "4")));
    editor->treeView()->expand(at({0, 2}));
    editor->setCurrentIndex(at({0, 2, 3}));
    editor->onInsertNew();
    EXPECT_EQ(editor->undoStack()->text(editor->undoStack()->count() - 1),
              QStringLiteral("InsertChildCommand - Value: INTEGER 4 (3 -> 3)"));
    EXPECT_EQ(editor->currentIndex(), at({0, 2, 3}));
    EXPECT_EQ(model()->rowCount(at({0, 2})), 5);
    EXPECT_TRUE(editor->treeView()->isExpanded(at({0, 2})));
    // Deleting element 0 selects the list; deleting element 2 selects element 1.
    editor->setCurrentIndex(at({0, 2, 0}));
    editor->onDelete();
    EXPECT_EQ(editor->currentIndex(), at({0, 2}));
    editor->setCurrentIndex(at({0, 2, 2}));
    editor->onDelete();
    EXPECT_EQ(editor->currentIndex(), at({0, 2, 1}));
    EXPECT_EQ(model()->rowCount(at({0, 2})), 3);

    // Deleting the only PDU is refused with a warning that can be switched off.
    editor->setCurrentIndex(at({0}));
    const int count = editor->undoStack()->count();
    PromptService::clear();
    PromptService::queueAnswer(QStringLiteral("Ok+checked"));
    editor->onDelete();
    EXPECT_EQ(editor->undoStack()->count(), count);
    ASSERT_EQ(PromptService::asked().size(), 1);
    EXPECT_EQ(PromptService::asked().first().title, QStringLiteral("Cannot delete all PDUs!"));
    EXPECT_TRUE(window->status.last().startsWith(QStringLiteral("You cannot delete all records")));
    editor->onDelete();  // switched off now
    EXPECT_EQ(PromptService::asked().size(), 1);

    // Copying s's second element puts its text and the expanded rows below it on the clipboard.
    ASSERT_TRUE(open("one.ber"));
    editor->treeView()->expand(at({0, 2}));
    editor->setCurrentIndex(at({0, 2}));
    editor->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().simplified(), QStringLiteral("{ 1, 2 }"));
    // The path [-1, 0, 2] of the expanded list: one path of three elements, big-endian.
    EXPECT_EQ(data->data("application/LevelPathInfo"), hex("00000001 00000003 FFFFFFFF 00000000 00000002"));
    // The list form of the path [0, 1, 2]: count 1, three elements, each 32 bits big-endian.
    EXPECT_EQ(writePathList({LevelPath(QVector<int>{0, 1, 2})}), hex("00000001 00000003 00000000 00000001 00000002"));
    // Huge counts, deep paths, broken and trailing bytes give no paths.
    const QByteArray bad[] = {hex("7FFFFFFF"), hex("00000001 7FFFFFFF 00000000"), hex("00000001 00000003 00"),
                              hex("00000001 00000001 00000000 FF"), hex("FFFFFFFF"), QByteArray()};
    for (const QByteArray& bytes : bad) {
        auto* mime = new QMimeData;
        mime->setText(QStringLiteral("4"));
        mime->setData("application/LevelPathInfo", bytes);
        QApplication::clipboard()->setMimeData(mime);
        EXPECT_TRUE(editor->clipboardPaths().isEmpty()) << bytes.toHex().toStdString();
    }
    // The Delete key acts only on rows that may go: not on the mandatory a, on the optional b.
    const int before = editor->undoStack()->count();
    editor->setCurrentIndex(at({0, 0}));
    editor->onDeleteKey();
    EXPECT_EQ(editor->undoStack()->count(), before);
    editor->setCurrentIndex(at({0, 1}));
    editor->onDeleteKey();
    ASSERT_EQ(editor->undoStack()->count(), before + 1);
    EXPECT_EQ(editor->undoStack()->command(before)->id(), int(C::ValueToNullCommand));
    editor->undo();
    // The paste from the clipboard still inserts its text.
    editor->setCurrentIndex(at({0, 2, 0}));
    editor->onInsertFromClipboardBelow();
    EXPECT_EQ(saved(), hex("30 11 02 01 03 01 01 FF 30 09 02 01 01 02 01 04 02 01 02"));
}

TEST_F(ValueEditorTest, SavingRewritesConfirmsViolationsAndKeepsFailuresModified) {
    using C = ValueEditorUndoCommand;
    // Unedited files come back byte for byte.
    for (const char* name : {"one.ber", "three.ber", "bad.ber"}) {
        QFile original(folder + "/" + name);
        ASSERT_TRUE(original.open(QIODevice::ReadOnly));
        const QByteArray bytes = original.readAll();
        original.close();
        ASSERT_TRUE(open(name));
        EXPECT_EQ(saved(), bytes) << name;
    }
    // a = 9 violates (0..7): the question comes at each save until it is accepted; until then
    // the file keeps its bytes, even while the question is asked.
    ASSERT_TRUE(open("one.ber"));
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 0}, "3", "9")));
    EXPECT_EQ(cell({0, 0}, 1), QStringLiteral("9"));
    const auto onDisk = [this] {
        QFile file(encoding->filePath().absoluteFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    for (const char* answer : {"No", "No", "Yes"}) {
        PromptService::clear();
        QByteArray whileAsked;
        PromptService::onAsked([&](const PromptRecord&) { whileAsked = onDisk(); });
        PromptService::queueAnswer(QString::fromLatin1(answer));
        QString error;
        bool ok = false;
        try {
            ok = editor->save(error);
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Failed to extract the value(s)."));
            EXPECT_TRUE(editor->saveDeclined());
        }
        EXPECT_EQ(PromptService::asked().size(), 1) << answer;
        EXPECT_EQ(whileAsked, hex(One)) << answer;
        EXPECT_EQ(ok, QByteArray(answer) == "Yes");
        EXPECT_EQ(editor->isModified(), !ok);
        if (!ok) {
            EXPECT_EQ(onDisk(), hex(One)) << answer;
        }
    }
    PromptService::clear();
    QFile file(encoding->filePath().absoluteFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), hex("30 0E 02 01 09 01 01 FF 30 06 02 01 01 02 01 02"));
    file.close();
    // Accepted once: no more questions.
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 0}, "9", "10")));
    QString error;
    EXPECT_TRUE(editor->save(error));
    EXPECT_TRUE(PromptService::asked().isEmpty());

    // A write that fails throws and leaves the editor modified.
    ASSERT_TRUE(open("one.ber"));
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 0}, "3", "4")));
    QDir().mkpath(folder + "/one.ber_tmpvyrgui/blocker");
    bool threw = false;
    try {
        editor->save(error);
    } catch (const Exception& e) {
        threw = true;
        EXPECT_EQ(e.message(), QStringLiteral("Failed to extract the value(s)."));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_TRUE(threw);
    EXPECT_TRUE(editor->isModified());
}

TEST_F(ValueEditorTest, EncodingViewer) {
    // A value-notation PDU is shown in the project's first rule (BER).
    ASSERT_TRUE(open("msg.txt", RuleValueNotation));
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_NE(viewer->encoding(), nullptr);
    EXPECT_EQ(viewer->encoding()->bytes(), hex(One));
    EXPECT_EQ(viewer->rule(), int(RuleBer));

    // Double-clicking byte 14 selects s's second element, its ancestors expanded.
    ASSERT_TRUE(open("one.ber"));
    viewer = editor->encodingViewer();
    ASSERT_NE(viewer->encoding(), nullptr);
    EXPECT_FALSE(editor->treeView()->isExpanded(at({0, 2})));
    Q_EMIT viewer->encodingDoubleclicked(viewer->encoding(), 14, 0, QString());
    EXPECT_EQ(editor->currentIndex(), at({0, 2, 1}));
    EXPECT_TRUE(editor->treeView()->isExpanded(at({0, 2})));
    // With no current row the viewer stays with the PDU it showed, nothing of it selected.
    editor->setCurrentIndex(QModelIndex());
    ASSERT_NE(viewer->encoding(), nullptr);
    EXPECT_EQ(viewer->encoding()->bytes(), hex(One));
    EXPECT_EQ(viewer->selectionLength(), 0);
}

}  // namespace

namespace {

// The encoding viewer over a project that selects BER (definite lengths), unaligned PER and
// canonical XER, but not XER. P { x 5, y 3 } (p.uper, X.691 13.2.6: 101 011 00 = AC) is
//   in BER (X.690 8.9, 8.3)  30 06 02 01 05 02 01 03
//   in CXER (X.693 9, 11)    <P><x>5</x><y>3</y></P>
// and Msg { a 1, s { } } in unaligned PER: b's presence bit 0, a in 3 bits 001, the count of s
// in one octet (X.691 11.9.4.2) 00000000, then padding: 0001 0000 0000 0000 = 10 00.
class ValueEditorViewerTest : public ValueEditorTest {
protected:
    void SetUp() override {
        ValueEditorTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString failure;
        viewerProject = compiledFixtureProject(QStringLiteral("valueeditor"), quilletTest::testFolder() + "/viewer",
                                               QStringLiteral("X.qlproj"), true, &failure);
        ASSERT_TRUE(viewerProject) << failure.toStdString();
    }
    void TearDown() override {
        editor.reset();
        file.reset();
        viewerProject.reset();
        ValueEditorTest::TearDown();
    }
    // Opens the bytes as a file of the rule in a shown editor.
    void openShown(const QString& name, const QByteArray& bytes, int rule, const QString& pdu) {
        const QString path = quilletTest::testFolder() + "/viewer/" + name;
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        editor.reset();
        file = std::make_unique<EncodingFile>(viewerProject.get(), path, 0, rule, pdu, QByteArray(),
                                              EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions());
        editor = std::make_unique<ValueEditor>();
        editor->resize(900, 700);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->load(file.get());
    }
    QComboBox* ruleBox() const { return editor->encodingViewer()->findChild<QComboBox*>("EncodingRule"); }
    // Chooses the rule in the viewer's box as a user does: the box's list opens and the rule's
    // entry is clicked.
    void chooseRule(const QString& name) {
        QComboBox* box = ruleBox();
        const int index = box->findText(name);
        ASSERT_GE(index, 0) << name.toStdString();
        box->showPopup();
        QAbstractItemView* list = box->view();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
        const QRect item = list->visualRect(list->model()->index(index, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
        ASSERT_EQ(box->currentIndex(), index);
    }
    QModelIndex row(const QVector<int>& rows) {
        QVector<int> path{0};
        path += rows;
        return editor->model()->indexFromPath(LevelPath(path));
    }

    std::unique_ptr<Asn1Project> viewerProject;
    std::unique_ptr<EncodingFile> file;
};

TEST_F(ValueEditorViewerTest, TheRuleBoxShowsTheCurrentPduInTheChosenRule) {
    openShown("p.uper", hex("AC"), RuleUper, "P");
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_NE(viewer->encoding(), nullptr);
    EXPECT_EQ(viewer->bytes(), hex("AC"));
    EXPECT_EQ(ruleBox()->currentText(), EncodingRules::name(RuleUper));
    const QString unavailable = "Selected set of encoding rules is not available! Check project settings.";
    struct Case {
        int rule;
        QByteArray bytes;
        bool offered;
    } cases[] = {
        {RuleBer, hex("30 06 02 01 05 02 01 03"), true},
        {RuleCxer, QByteArray("<P><x>5</x><y>3</y></P>"), true},
        {RuleXer, QByteArray(), false},
        // Back to the file's own rule: its bytes as read.
        {RuleUper, hex("AC"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EncodingRules::name(c.rule).toStdString());
        window->status.clear();
        chooseRule(EncodingRules::name(c.rule));
        EXPECT_EQ(editor->viewerRule(), c.rule);
        EXPECT_EQ(viewer->rule(), c.rule);
        EXPECT_EQ(viewer->bytes(), c.bytes);
        EXPECT_EQ(viewer->encoding() != nullptr, c.offered);
        EXPECT_EQ(window->status.contains(unavailable), !c.offered) << window->status.join("|").toStdString();
    }
    // The BER family has its TLV listing pane.
    chooseRule(EncodingRules::name(RuleBer));
    viewer->setTlvPaneShown(true);
    EXPECT_TRUE(viewer->isTlvPaneShown());
    EXPECT_FALSE(viewer->tlvText().isEmpty());
    // A row selected in the tree selects its bytes in the re-encoded PDU: y is 02 01 03.
    editor->setCurrentIndex(row({0, 1}));
    EXPECT_EQ(viewer->selectionStart(), 5);
    EXPECT_EQ(viewer->selectionLength(), 3);
    // A load starts again from the file's rule.
    editor->load(file.get());
    EXPECT_EQ(editor->viewerRule(), int(RuleUper));
    EXPECT_EQ(viewer->bytes(), hex("AC"));
}

TEST_F(ValueEditorViewerTest, EncodingFailuresAreReportedAndTheViewerStaysEmpty) {
    // a = 9 breaks (0..7): BER decodes it (the second attempt, without checking), but neither
    // the PER viewer nor the file's own rule can show it while the viewer checks constraints.
    QuilletApplication::settings()->setDisableConstrCheckingForEncodingViewer(false);
    openShown("bad.ber", hex("30 0B 02 01 09 01 01 00 30 03 02 01 05"), RuleBer, "Msg");
    HexEditor* viewer = editor->encodingViewer();
    EXPECT_EQ(viewer->encoding(), nullptr);
    window->messages.clear();
    chooseRule(EncodingRules::name(RuleUper));
    EXPECT_EQ(viewer->encoding(), nullptr);
    EXPECT_TRUE(viewer->bytes().isEmpty());
    EXPECT_TRUE(window->all().startsWith("'bad.ber' Encoding Viewer: Failed to encode the PDU value:\n"))
        << window->all().toStdString();
}

TEST_F(ValueEditorViewerTest, TheDetailsPaneMarksTheFieldOfTheSelectedRow) {
    openShown("msg.uper", hex("10 00"), RuleUper, "Msg");
    HexEditor* viewer = editor->encodingViewer();
    for (QCheckBox* box : viewer->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Details") && !box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(viewer->isDetailsPaneShown());
    ASSERT_TRUE(viewer->isPerDetailsMode(RuleUper));
    const QString listing = viewer->detailsText();
    ASSERT_TRUE(listing.contains("--LEVEL NUMBER: 1.2")) << listing.toStdString();
    // The rows as a user walks them with the keyboard: the PDU, a, b (absent), s.
    struct Step {
        QVector<int> rows;
        const char* first;  // the marked stretch's first line (trimmed); null: nothing marked
        const char* level;
    } steps[] = {
        {{0}, "value Msg ::=", "--LEVEL NUMBER: 1"},
        {{0, 0}, "a 1,", "--LEVEL NUMBER: 1.1"},
        {{0, 1}, nullptr, nullptr},
        // s is the second component present: the listing numbers it 1.2.
        {{0, 2}, "s", "--LEVEL NUMBER: 1.2"},
    };
    ValueTreeView* view = editor->treeView();
    view->setFocus();
    editor->setCurrentIndex(row({0}));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.rows.size() > 1 ? step.rows.last() : -1);
        if (step.rows.size() > 1)
            QTest::keyClick(view, Qt::Key_Down);
        ASSERT_EQ(editor->currentIndex(), row(step.rows));
        const QString marked = viewer->markedDetailsText();
        if (step.first == nullptr) {
            EXPECT_TRUE(marked.isEmpty()) << marked.toStdString();
            continue;
        }
        QStringList lines = marked.split('\n');
        for (QString& line : lines)
            line = line.trimmed();
        EXPECT_EQ(lines.first(), QString(step.first)) << marked.toStdString();
        EXPECT_TRUE(lines.contains(QString(step.level))) << marked.toStdString();
        // No other field's lines are marked.
        if (step.rows.size() > 1) {
            EXPECT_EQ(marked.count("--LEVEL NUMBER:"), 1) << marked.toStdString();
        }
    }
    QString error;
    ASSERT_TRUE(quilletTest::saveScreenshot(editor.get(), "encoding_viewer_per_details_marked", &error))
        << error.toStdString();
}

TEST_F(ValueEditorViewerTest, ACollapsedViewerOpensOnLoadAndShowsThePduOfTheTreeWhenOpened) {
    QFile three(QStringLiteral(TESTDATA_DIR "/ide/valueeditor/three.ber"));
    ASSERT_TRUE(three.open(QIODevice::ReadOnly));
    openShown("three.ber", three.readAll(), RuleBer, "Msg");
    HexEditor* viewer = editor->encodingViewer();
    auto* splitter = editor->findChild<Splitter*>();
    ASSERT_NE(splitter, nullptr);
    ASSERT_GT(viewer->height(), 10);
    // Collapsed, the viewer does not follow the tree; opened again, it shows the current PDU.
    splitter->collapse(1);
    QApplication::processEvents();
    ASSERT_LT(viewer->height(), 11);
    editor->setCurrentIndex(row({1}));
    EXPECT_EQ(viewer->bytes(), hex("30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02"));
    splitter->expand(1);
    QTest::qWait(20);
    ASSERT_GT(viewer->height(), 10);
    EXPECT_EQ(viewer->bytes(), hex("30 05 02 01 01 30 00"));
    // A load opens a collapsed pane again.
    splitter->collapse(1);
    QApplication::processEvents();
    ASSERT_LT(viewer->height(), 11);
    editor->reload();
    QApplication::processEvents();
    EXPECT_GT(viewer->height(), 10);
    EXPECT_EQ(viewer->bytes(), hex("30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02"));
}

// A BER message keeps the length form it was read with when a value of it changes; the run-time
// writes indefinite lengths (X.690 8.1.3.6) only where the file used them. Msg { a 4, ... }:
//   definite     30 0E 02 01 04 01 01 FF 30 06 02 01 01 02 01 02
//   indefinite   30 80 02 01 04 01 01 FF 30 80 02 01 01 02 01 02 00 00 00 00
TEST(ValueEditorLengthForm, SavingKeepsTheLengthFormOfTheMessages) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    setenv("TMPDIR", QString(quilletTest::testFolder() + "/tmp").toLocal8Bit().constData(), 1);
    QDir().mkpath(quilletTest::testFolder() + "/tmp");
    PromptService::setScripted(true);
    PromptService::clear();
    int argc = 1;
    char name[8] = "quillet";
    char* argv[2] = {name, nullptr};
    QuilletApplication application(argc, argv);
    Window window;
    const QString folder = quilletTest::testFolder() + "/forms";
    QString failure;
    // No length form chosen in the project: the session leaves it to the run-time.
    std::unique_ptr<Asn1Project> project =
        compiledFixtureProject(QStringLiteral("valueeditor"), folder, QStringLiteral("V.qlproj"), false, &failure);
    ASSERT_TRUE(project) << failure.toStdString();
    struct Case {
        const char* name;
        const char* read;
        const char* edited;    // a = 4
        const char* appended;  // then a new message { a 0, s { } } after it
    } cases[] = {
        {"definite", "30 0E 02 01 03 01 01 FF 30 06 02 01 01 02 01 02", "30 0E 02 01 04 01 01 FF 30 06 02 01 01 02 01 02",
         "30 0E 02 01 04 01 01 FF 30 06 02 01 01 02 01 02 30 05 02 01 00 30 00"},
        {"indefinite", "30 80 02 01 03 01 01 FF 30 80 02 01 01 02 01 02 00 00 00 00",
         "30 80 02 01 04 01 01 FF 30 80 02 01 01 02 01 02 00 00 00 00",
         "30 80 02 01 04 01 01 FF 30 80 02 01 01 02 01 02 00 00 00 00 30 80 02 01 00 30 80 00 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder + "/" + c.name + ".ber";
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(hex(c.read));
        out.close();
        EncodingFile file(project.get(), path, 0, RuleBer, "Msg", QByteArray(), EncodingFile::EncodingFileOptions(),
                          EncodingFile::SaveOptions());
        ValueEditor editor;
        editor.load(&file);
        const QModelIndex a = editor.model()->indexFromPath(LevelPath(QVector<int>{0, 0, 0}));
        ASSERT_TRUE(editor.pushCommand(new ValueEditorUndoCommand(editor.model(), "a", LevelPath(a),
                                                                  ValueEditorUndoCommand::ValueToValueCommand, "3",
                                                                  "4")));
        const auto saved = [&] {
            QString error;
            EXPECT_TRUE(editor.save(error)) << error.toStdString();
            QFile in(path);
            return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        };
        EXPECT_EQ(saved().toHex(' '), hex(c.edited).toHex(' '));
        editor.insertPduValue(1, "{ a 0, s { } }");
        EXPECT_EQ(saved().toHex(' '), hex(c.appended).toHex(' '));
    }
    PromptService::clear();
}

TEST_F(ValueEditorTest, ListsBooleansAndADefaultSequenceInTheirCells) {
    // A BOOLEAN's cell offers TRUE and FALSE; choosing FALSE is the edit.
    ASSERT_TRUE(open("one.ber"));
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    ValueTreeView* view = editor->treeView();
    const QModelIndex b = at({0, 1}, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(b).center());
    ASSERT_TRUE(view->isEditing());
    auto* list = view->indexWidget(b) != nullptr ? view->indexWidget(b)->findChild<QComboBox*>() : nullptr;
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("TRUE"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("FALSE"));
    list->showPopup();
    QTest::qWait(50);
    QAbstractItemView* popup = list->view();
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                      popup->visualRect(popup->model()->index(1, 0)).center());
    QTest::qWait(50);
    EXPECT_FALSE(view->isEditing());
    EXPECT_EQ(saved(), hex("30 0E 02 01 03 01 01 00 30 06 02 01 01 02 01 02"));

    // The context menu of the SEQUENCE OF s adds an element.
    const QPoint sRow = view->visualRect(at({0, 2}, 3)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, Qt::NoModifier, sRow);
    QStringList entries;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction* action : menu->actions()) {
            entries << action->text();
            if (action->text() == QLatin1String("Add New Component"))
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
        }
        if (menu->isVisible())
            menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, sRow, view->viewport()->mapToGlobal(sRow));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(entries.contains(QStringLiteral("Add New Component"))) << entries.join(", ").toStdString();
    EXPECT_EQ(saved(), hex("30 11 02 01 03 01 01 00 30 09 02 01 01 02 01 02 02 01 00"));

    // d (a SEQUENCE with a DEFAULT) given a value of its own: typed text makes no command, the
    // reset button returns it to the default at once, and closing the cell adds nothing.
    using C = ValueEditorUndoCommand;
    ASSERT_TRUE(open("other.ber", RuleBer, "Other")) << failure.toStdString();
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    view = editor->treeView();
    view->expand(at({0, 1}));
    ASSERT_TRUE(editor->pushCommand(command(C::ValueToValueCommand, {0, 1, 0}, "1", "7")));
    ASSERT_EQ(saved(), hex("30 0D A0 08 30 06 02 01 07 02 01 02 02 01 05"));
    EXPECT_EQ(editor->delegate()->commandFor(at({0, 1}, 1), "{ x 3, y 4 }"), nullptr);
    const int count = editor->undoStack()->count();
    const QModelIndex d = at({0, 1}, 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(d).center());
    ASSERT_TRUE(view->isEditing());
    auto* cell = qobject_cast<AbstractCellEditor*>(view->indexWidget(d));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->resetButton()->isVisible());
    QTest::mouseClick(cell->resetButton(), Qt::LeftButton);
    QTest::qWait(50);
    ASSERT_EQ(editor->undoStack()->count(), count + 1);
    EXPECT_EQ(editor->undoStack()->command(count)->id(), int(C::ValueToDefaultCommand));
    view->closeCellEditor(true);
    EXPECT_EQ(editor->undoStack()->count(), count + 1);
    EXPECT_EQ(saved(), hex("30 03 02 01 05"));
}

}  // namespace
