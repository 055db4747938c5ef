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
#include <set>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <stdlib.h>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_delegate.h"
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

    // The project's sample-message.ber (first given the bytes, when there are some) in a
    // shown editor.
    void open(const QByteArray& bytes = QByteArray()) {
        ASSERT_FALSE(project->encodingFiles().isEmpty());
        document = dynamic_cast<EncodingFile*>(project->encodingFiles().first());
        ASSERT_NE(document, nullptr);
        if (!bytes.isEmpty()) {
            QFile file(document->filePath().absoluteFilePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
        }
        editor = std::make_unique<ValueEditor>();
        editor->resize(1000, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->activateWindow();
        try {
            editor->load(document);
        } catch (const Exception& e) {
            FAIL() << e.message().toStdString();
        }
    }
    ValueTreeView* view() const { return editor->treeView(); }
    // The index of a row path below the PDU rows: {0} is the message, {0, 0, 3} its priority.
    QModelIndex at(const QVector<int>& rows, int column = 0) {
        const QModelIndex index = editor->model()->indexFromPath(LevelPath(QVector<int>{0} + rows));
        return index.sibling(index.row(), column);
    }
    // Clicks the expander of the row, as the user opens it.
    void clickExpander(const QVector<int>& rows) {
        const QRect name = view()->visualRect(at(rows));
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(name.left() - view()->indentation() / 2, name.center().y()));
    }
    void clickCell(const QModelIndex& index) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, view()->visualRect(index).center());
    }
    // Opens header and body > reading as the user does.
    void openRows() {
        clickExpander({0, 0});
        clickExpander({0, 1});
        clickExpander({0, 1, 0});
        ASSERT_TRUE(view()->isExpanded(at({0, 1, 0})));
    }
    // The line the keys go to: the focused one, or that of the focused list.
    QLineEdit* focusedLine() const {
        if (auto* list = qobject_cast<QComboBox*>(QApplication::focusWidget()))
            return list->lineEdit();
        return qobject_cast<QLineEdit*>(QApplication::focusWidget());
    }
    // The Value text of the row as the file on disk holds it, decoded in an editor of its own.
    QString onDisk(const QVector<int>& rows) {
        EncodingFile reread(project.get(), document->filePath().absoluteFilePath(), 0, document->rule(),
                            document->pduName(), QByteArray(), EncodingFile::EncodingFileOptions(),
                            EncodingFile::SaveOptions());
        ValueEditor check;
        try {
            check.load(&reread);
        } catch (const Exception& e) {
            return QStringLiteral("<") + e.message() + QStringLiteral(">");
        }
        QModelIndex index = check.model()->index(0, 0);
        for (int row : QVector<int>{0} + rows) {
            if (check.model()->canFetchMore(index))
                check.model()->fetchMore(index);
            index = check.model()->index(row, 0, index);
        }
        return index.sibling(index.row(), 1).data().toString();
    }
    bool save() {
        QString error;
        const bool saved = editor->save(error);
        EXPECT_TRUE(saved) << error.toStdString();
        return saved;
    }
    QString lastCommand() const {
        QUndoStack* stack = editor->undoStack();
        return stack->count() > 0 ? stack->text(stack->count() - 1) : QString();
    }

    // The entries of a menu: "-" for a separator, "Name>[...]" for a submenu, " (off)" after a
    // disabled entry.
    static QStringList entries(QMenu* menu) {
        QStringList shown;
        for (QAction* action : menu->actions()) {
            QString text = action->text().remove(QLatin1Char('&'));
            if (action->isSeparator())
                text = QStringLiteral("-");
            else if (action->menu() != nullptr)
                text += QStringLiteral(">[") + entries(action->menu()).join(QStringLiteral(", ")) + QStringLiteral("]");
            else if (!action->isEnabled())
                text += QStringLiteral(" (off)");
            shown << text;
        }
        return shown;
    }
    // A right click at the point of the viewport; the menu that opens is described, kept as a
    // picture when `topic` is given, and left by choosing `choice` (none: closed). The entries
    // are empty when no menu opens.
    QStringList rightClick(const QPoint& at, const QString& choice = QString(), const QString& topic = QString()) {
        QStringList shown;
        QTest::mouseClick(view()->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            shown = entries(menu);
            if (!topic.isEmpty()) {
                // The tree with the menu over it, as the user sees them.
                QPixmap picture = editor->grab();
                QPainter painter(&picture);
                painter.drawPixmap(editor->mapFromGlobal(menu->pos()), menu->grab());
                painter.end();
                QLabel shot;
                shot.setPixmap(picture);
                shot.resize(picture.size());
                QString error;
                EXPECT_TRUE(quilletTest::saveScreenshot(&shot, topic, &error)) << error.toStdString();
            }
            for (QAction* action : menu->actions())
                if (!choice.isEmpty() && action->text().remove(QLatin1Char('&')) == choice) {
                    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                    return;
                }
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
        return shown;
    }
    // A point of the row right of its name and value.
    QPoint rowPoint(const QVector<int>& rows) { return view()->visualRect(at(rows, 2)).center(); }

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

// The sample as shipped.
const char* const Sample =
    "302ca0178101 2a820f32303236313231373132303030305a830102a111a10f8004542d3031810380ff2b820200c0";
// The sample with version 0 in its header, which violates (1..255): 80 01 00 before sequence.
const char* const VersionZero =
    "302fa01a80010081012a820f32303236313231373132303030305a830102a111a10f8004542d3031810380ff2b820206c0";

TEST_F(ValueTreeViewTest, TheContextMenuOffersWhatTheRowAllows) {
    open();
    openRows();
    QTest::qWait(200);
    auto* clip = new QMimeData;
    clip->setText(QStringLiteral("x"));
    QApplication::clipboard()->setMimeData(clip);
    const QString pdu = "Cut, Copy, Paste, -, Insert>[New Before, New After, From Clipboard Before, From Clipboard "
                        "After], Delete, -, Go to Definition, -, Expand, Collapse";
    struct Case {
        QVector<int> rows;
        QString entries;
    } cases[] = {
        {{0}, pdu},
        // A SEQUENCE component: nothing to cut or delete.
        {{0, 0}, "Cut (off), Copy, Paste, -, Go to Definition, -, Expand, Collapse"},
        // DEFAULT components: deleted while they have a value of their own (priority), not while
        // they show the default (version).
        {{0, 0, 0}, "Cut (off), Copy, Paste, -, Delete (off), -, Go to Definition"},
        {{0, 0, 3}, "Cut (off), Copy, Paste, -, Delete, -, Go to Definition"},
        // A mandatory component; an absent OPTIONAL one.
        {{0, 1, 0, 0}, "Cut (off), Copy, Paste, -, Go to Definition"},
        {{0, 1, 0, 3}, "Cut (off), Copy, Paste, -, Delete (off), -, Go to Definition"},
    };
    for (const Case& c : cases) {
        const QStringList shown = rightClick(rowPoint(c.rows), QString(),
                                             c.rows.size() == 1 ? QStringLiteral("value-tree-context-menu") : QString());
        EXPECT_EQ(shown.join(QStringLiteral(", ")), c.entries) << c.rows.size() << " " << c.rows.last();
        EXPECT_EQ(editor->currentIndex().sibling(editor->currentIndex().row(), 0), at(c.rows));
    }
    // Without a clipboard text Paste is off.
    QApplication::clipboard()->clear();
    EXPECT_TRUE(rightClick(rowPoint({0, 1, 0, 0})).contains(QStringLiteral("Paste (off)")));

    // Collapse closes the whole subtree, the row included; Expand opens every row below.
    rightClick(rowPoint({0}), QStringLiteral("Collapse"));
    EXPECT_FALSE(view()->isExpanded(at({0})));
    EXPECT_FALSE(view()->isExpanded(at({0, 1, 0})));
    rightClick(rowPoint({0}), QStringLiteral("Expand"));
    for (const QVector<int>& rows : {QVector<int>{0}, {0, 0}, {0, 1}, {0, 1, 0}})
        EXPECT_TRUE(view()->isExpanded(at(rows))) << rows.size();

    // New After from the submenu appends a second message.
    const QPoint pduRow = rowPoint({0});
    QTest::mouseClick(view()->viewport(), Qt::RightButton, Qt::NoModifier, pduRow);
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QMenu* insert = menu != nullptr ? menu->findChild<QMenu*>(QStringLiteral("SubMenuInsert")) : nullptr;
        if (insert == nullptr)
            insert = menu != nullptr ? menu->parentWidget()->findChild<QMenu*>(QStringLiteral("SubMenuInsert")) : nullptr;
        if (insert == nullptr) {
            if (menu != nullptr)
                menu->close();
            return;
        }
        for (QAction* action : insert->actions())
            if (action->text() == QLatin1String("New After"))
                action->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, pduRow, view()->viewport()->mapToGlobal(pduRow));
    QApplication::sendEvent(view()->viewport(), &event);
    EXPECT_EQ(editor->model()->rowCount(editor->model()->index(0, 0)), 2);

    // On the empty area: new PDUs; the Insert submenu has its own texts again afterwards.
    clip = new QMimeData;
    clip->setText(QStringLiteral("x"));
    QApplication::clipboard()->setMimeData(clip);
    const QPoint empty(20, view()->viewport()->height() - 5);
    EXPECT_EQ(rightClick(empty), (QStringList{"Add New PDU", "Add PDU from Clipboard"}));
    EXPECT_TRUE(rightClick(rowPoint({1})).join(", ").contains("Insert>[New Before, New After, From Clipboard Before"));
}

TEST_F(ValueTreeViewTest, ReturnF2TypingAndSpaceWorkTheCurrentRow) {
    open();
    openRows();
    const QModelIndex sequence = at({0, 0, 1});
    // Return on the name of a row opens its Value cell; Escape leaves it unchanged.
    clickCell(sequence);
    QTest::keyClick(view(), Qt::Key_Return);
    ASSERT_TRUE(view()->isEditing());
    ASSERT_NE(focusedLine(), nullptr);
    EXPECT_EQ(focusedLine()->text(), QStringLiteral("42"));
    QTest::keyClick(focusedLine(), Qt::Key_Escape);
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(editor->undoStack()->count(), 0);
    // F2 does the same; typing replaces the cell's text.
    QTest::keyClick(view(), Qt::Key_F2);
    ASSERT_TRUE(view()->isEditing());
    QTest::keyClick(focusedLine(), Qt::Key_Escape);
    QTest::keyClick(view(), Qt::Key_7);
    ASSERT_TRUE(view()->isEditing());
    QTest::keyClicks(focusedLine(), QStringLiteral("7"));
    EXPECT_EQ(focusedLine()->text(), QStringLiteral("77"));
    QTest::keyClick(focusedLine(), Qt::Key_Return);
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(lastCommand(), QStringLiteral("ValueToValueCommand - Value: sequence (42 -> 77)"));
    // Return on a row whose value cannot be typed (header) opens nothing and keeps the row.
    clickCell(at({0, 0}));
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(editor->currentIndex().sibling(editor->currentIndex().row(), 0), at({0, 0}));
    // Space puts the absent OPTIONAL raw in and takes it out again.
    clickCell(at({0, 1, 0, 3}, 3));
    ASSERT_EQ(editor->undoStack()->count(), 1);
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_EQ(lastCommand(), QStringLiteral("NullToValueCommand - Value: raw (Optional -> Optional)"));
    EXPECT_EQ(at({0, 1, 0, 3}).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(view(), Qt::Key_Space);
    EXPECT_EQ(at({0, 1, 0, 3}).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    ASSERT_TRUE(save());
    EXPECT_EQ(onDisk({0, 1}), QStringLiteral("77"));
}

TEST_F(ValueTreeViewTest, StringCellsCommitOnReturnTabAndAClickElsewhere) {
    struct Case {
        const char* end;
        const char* typed;
    } cases[] = {{"Return", "T-02"}, {"Tab", "T-03"}, {"click", "T-04"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        open(hex(Sample));
        openRows();
        // No closing of an editor that is gone (the crash on Return).
        std::set<QObject*> destroyed;
        int closedGone = 0;
        QObject::connect(editor->delegate(), &QAbstractItemDelegate::closeEditor, editor.get(),
                [&](QWidget* closed) { closedGone += destroyed.count(closed) != 0 ? 1 : 0; });
        const QModelIndex sensor = at({0, 1, 0, 0}, 1);
        ASSERT_EQ(sensor.data().toString(), QStringLiteral("\"T-01\""));
        clickCell(sensor);
        ASSERT_TRUE(view()->isEditing());
        QLineEdit* line = focusedLine();
        ASSERT_NE(line, nullptr);
        QObject::connect(line->parentWidget(), &QObject::destroyed, editor.get(), [&](QObject* gone) { destroyed.insert(gone); });
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        if (QByteArray(c.end) == "Return") {
            QTest::keyClick(line, Qt::Key_Return);
        } else if (QByteArray(c.end) == "Tab") {
            QTest::keyClick(line, Qt::Key_Tab);
        } else {
            editor->encodingViewer()->setFocus(Qt::MouseFocusReason);
            QTest::qWait(200);
        }
        QTest::qWait(50);
        EXPECT_FALSE(view()->isEditing());
        EXPECT_EQ(closedGone, 0);
        EXPECT_EQ(at({0, 1, 0, 0}, 1).data().toString(), QStringLiteral("\"%1\"").arg(c.typed));
        ASSERT_TRUE(save());
        EXPECT_EQ(onDisk({1, 0, 0}), QStringLiteral("\"%1\"").arg(c.typed));
    }
}

TEST_F(ValueTreeViewTest, AnEnumeratedCellOffersItsValues) {
    open();
    openRows();
    QTest::qWait(200);
    const QModelIndex priority = at({0, 0, 3}, 1);
    clickCell(priority);
    ASSERT_TRUE(view()->isEditing());
    QWidget* cell = view()->indexWidget(priority);
    ASSERT_NE(cell, nullptr);
    auto* list = cell->findChild<QComboBox*>();
    ASSERT_NE(list, nullptr);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, (QStringList{"low", "normal", "high", "urgent"}));
    EXPECT_EQ(list->currentText(), QStringLiteral("high"));
    list->showPopup();
    QTest::qWait(100);
    QAbstractItemView* popup = list->view();
    ASSERT_TRUE(popup->isVisible());
    {
        // The tree with the open list over it.
        QPixmap picture = editor->grab();
        QPainter painter(&picture);
        painter.drawPixmap(list->mapTo(editor.get(), QPoint(0, list->height())), popup->window()->grab());
        painter.end();
        QLabel shot;
        shot.setPixmap(picture);
        shot.resize(picture.size());
        QString error;
        EXPECT_TRUE(quilletTest::saveScreenshot(&shot, QStringLiteral("value-tree-enumerated-list"), &error))
            << error.toStdString();
    }
    // Choosing an entry is a complete edit.
    const QRect urgent = popup->visualRect(popup->model()->index(3, 0));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier, urgent.center());
    QTest::qWait(50);
    EXPECT_FALSE(view()->isEditing());
    EXPECT_EQ(lastCommand(), QStringLiteral("ValueToValueCommand - Value: priority (high -> urgent)"));
    ASSERT_TRUE(save());
    EXPECT_EQ(onDisk({0, 3}), QStringLiteral("urgent"));
}

TEST_F(ValueTreeViewTest, ResetToDefaultShowsTheDefaultAndCommitsTheReturnToIt) {
    open();
    openRows();
    // The reset button: shown with a DEFAULT, usable while the row has a value of its own.
    struct Case {
        QVector<int> rows;
        bool shown;
        bool enabled;
    } cases[] = {{{0, 0, 3}, true, true}, {{0, 0, 0}, true, false}, {{0, 0, 1}, false, false}};
    for (const Case& c : cases) {
        clickCell(at(c.rows, 1));
        ASSERT_TRUE(view()->isEditing());
        auto* cell = qobject_cast<AbstractCellEditor*>(view()->indexWidget(at(c.rows, 1)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->resetButton()->isVisible(), c.shown) << c.rows.last();
        if (c.shown) {
            EXPECT_EQ(cell->resetButton()->isEnabled(), c.enabled) << c.rows.last();
        }
        QTest::keyClick(focusedLine(), Qt::Key_Escape);
    }
    // Reset on priority shows normal; Return makes it the default again.
    const QModelIndex priority = at({0, 0, 3}, 1);
    clickCell(priority);
    auto* cell = qobject_cast<AbstractCellEditor*>(view()->indexWidget(priority));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->resetButton(), Qt::LeftButton);
    EXPECT_EQ(cell->value().toString(), QStringLiteral("normal"));
    QTest::keyClick(focusedLine(), Qt::Key_Return);
    EXPECT_EQ(lastCommand(), QStringLiteral("ValueToDefaultCommand - Value: priority (high -> Default)"));
    EXPECT_TRUE(at({0, 0, 3}, 1).data(Qt::FontRole).value<QFont>().italic());
    editor->undo();
    // A change typed after the reset is an ordinary edit.
    clickCell(at({0, 0, 3}, 1));
    cell = qobject_cast<AbstractCellEditor*>(view()->indexWidget(at({0, 0, 3}, 1)));
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->resetButton(), Qt::LeftButton);
    focusedLine()->selectAll();
    QTest::keyClicks(focusedLine(), QStringLiteral("low"));
    QTest::keyClick(focusedLine(), Qt::Key_Return);
    EXPECT_EQ(lastCommand(), QStringLiteral("ValueToValueCommand - Value: priority (high -> low)"));
    ASSERT_TRUE(save());
    EXPECT_EQ(onDisk({0, 3}), QStringLiteral("low"));
}

TEST_F(ValueTreeViewTest, TheFirstColumnFollowsTheExpandedDepth) {
    open();
    ValueTreeView* tree = view();
    QHeaderView* header = tree->header();
    // What a name needs to be read whole in its cell.
    const auto readable = [&](const QVector<int>& rows) {
        const QModelIndex index = at(rows);
        const QRect cell = tree->visualRect(index);
        return cell.right() <= header->sectionSize(0) &&
               tree->fontMetrics().horizontalAdvance(index.data().toString()) <= cell.width();
    };
    // Every name shown can be read.
    const auto allReadable = [&] {
        for (QModelIndex index = editor->model()->index(0, 0, tree->rootIndex()); index.isValid();
             index = tree->indexBelow(index))
            if (!readable(LevelPath(index).rows().mid(1)))
                return false;
        return true;
    };
    header->resizeSection(0, 60);
    openRows();
    QTest::qWait(200);
    EXPECT_TRUE(allReadable()) << header->sectionSize(0);
    EXPECT_GT(header->sectionSize(0), 60);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(editor.get(), QStringLiteral("value-tree-column-fitted"), &error))
        << error.toStdString();
    // Collapsing narrows a wide column back to what the rows still shown need.
    header->resizeSection(0, 400);
    clickExpander({0, 1});
    QTest::qWait(200);
    EXPECT_LT(header->sectionSize(0), 400);
    EXPECT_TRUE(allReadable()) << header->sectionSize(0);
    // A double click on the section fits it to its contents, narrowing as well.
    header->resizeSection(0, 400);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(header->sectionViewportPosition(0) + 200, header->height() / 2));
    EXPECT_LT(header->sectionSize(0), 400);
    EXPECT_TRUE(allReadable()) << header->sectionSize(0);

    // Switched off, the column keeps its width.
    QuilletApplication::settings()->setAutoAdjustColumnSize(false);
    open();
    view()->header()->resizeSection(0, 60);
    openRows();
    QTest::qWait(200);
    EXPECT_EQ(view()->header()->sectionSize(0), 60);
}

TEST_F(ValueTreeViewTest, ASelectedInvalidValueIsDrawnInItsOwnColour) {
    open(hex(VersionZero));
    openRows();
    const auto colourIn = [&](const QModelIndex& index) {
        const QImage image = view()->viewport()->grab().toImage();
        const QRect cell = view()->visualRect(index);
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                const QColor wanted(250, 191, 143);
                if (qAbs(c.red() - wanted.red()) + qAbs(c.green() - wanted.green()) + qAbs(c.blue() - wanted.blue()) < 30)
                    return true;
            }
        return false;
    };
    clickCell(at({0, 0, 0}));
    EXPECT_TRUE(colourIn(at({0, 0, 0}, 1)));
    // Not the valid value of a selected row, nor the invalid one of a row not selected.
    clickCell(at({0, 0, 1}));
    EXPECT_FALSE(colourIn(at({0, 0, 1}, 1)));
    EXPECT_FALSE(colourIn(at({0, 0, 0}, 1)));
}

TEST_F(ValueTreeViewTest, PreviousAndNextShowTheRowTheyReach) {
    open(hex(VersionZero));
    ASSERT_TRUE(QTest::qWaitFor([&] { return editor->notificationBar()->isVisible(); }, 2000));
    openRows();
    // What the viewport paints after a button's click.
    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent*>(event)->region();
            return QObject::eventFilter(watched, event);
        }
    } painted;
    view()->viewport()->installEventFilter(&painted);
    auto* previous = editor->notificationBar()->findChild<QPushButton*>(QStringLiteral("previousButton"));
    auto* next = editor->notificationBar()->findChild<QPushButton*>(QStringLiteral("nextButton"));
    ASSERT_NE(previous, nullptr);
    ASSERT_NE(next, nullptr);
    const QModelIndex version = at({0, 0, 0});
    // From priority, below the violation, Previous goes back up to version; from the last row
    // Next wraps round to it.
    for (const QVector<int>& from : {QVector<int>{0, 0, 3}, QVector<int>{0, 1, 0, 3}}) {
        clickCell(at(from));
        QTest::qWait(50);
        // The press takes the focus from the tree, which repaints it; the walk runs on the
        // release, and what it selects must be painted too.
        QPushButton* button = from.size() == 3 ? previous : next;
        QTest::mousePress(button, Qt::LeftButton);
        QTest::qWait(50);
        painted.region = QRegion();
        QTest::mouseRelease(button, Qt::LeftButton);
        QTest::qWait(50);
        EXPECT_EQ(editor->currentIndex().sibling(editor->currentIndex().row(), 0), version);
        EXPECT_EQ(view()->currentIndex().sibling(view()->currentIndex().row(), 0), version);
        EXPECT_TRUE(painted.region.contains(view()->visualRect(version).center())) << from.size();
        EXPECT_TRUE(painted.region.contains(view()->visualRect(at(from)).center())) << from.size();
    }
}

}  // namespace
