// Constraint violations in the value editor, over the fixtures of
// testdata/ide/valueeditor_violations (BER bytes worked out from X.690: INTEGER 8.3, BOOLEAN
// 8.2, SEQUENCE 8.9, SEQUENCE OF 8.10, explicit context tags 8.14):
//   four.ber  Msg { a 1, s {} } | { a 9, s {} } | { a 2, s {} } | { a 8, b TRUE, s { 1 } }
//             (a INTEGER (0..7): the 2nd and 4th violate)
//   deep.ber  Deep { id 1, inner { x 2, y 3 } } | { id 2, inner { x 9, y 3 } } (x (0..7))
//   nums.ber  Num 5 | 04 01 05 (an OCTET STRING, no Num) | Num 3
//   pres.ber  Pres { q 1 } with p PRESENT required: 30 05 A1 03 02 01 01
//   lst.ber   Lst { n 1, l { 1, 2, 3 } } with l SIZE (1..2)
#include <QAction>
#include <QBrush>
#include <QMenu>
#include <QPushButton>

#include "ide/app/application_settings.h"
#include "ide/valueeditor/tests/violations_fixture.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "runtime/core/world_options.h"

namespace {

using violationsTest::Fixture;
using violationsTest::hex;

using ViolationsTest = Fixture;

const char* const BarText =
    "Constraint violation has been detected. Click <b>Previous</b> or <b>Next</b> to select the corresponding rows.";

// Counts the Show events of the watched widget.
class ShowCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        return QObject::eventFilter(watched, event);
    }
    int shows = 0;
};

QColor foreground(ValueEditor* editor, const QModelIndex& index) {
    return editor->model()->data(index, Qt::ForegroundRole).value<QBrush>().color();
}

QAction* barAction(ValueEditor* editor, const QString& text) {
    for (QAction* action : editor->notificationBar()->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// Waits until `ms` have passed since the clock started.
void waitUntil(const QElapsedTimer& clock, int ms) {
    const qint64 left = ms - clock.elapsed();
    if (left > 0)
        QTest::qWait(int(left));
}

TEST_F(ViolationsTest, TwoViolatingPdusShowTheBarOnceHalfASecondAfterTheLoad) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"), true);
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    NotificationBar* bar = editor->notificationBar();
    ShowCounter counter;
    bar->installEventFilter(&counter);
    EXPECT_EQ(bar->text(), QString::fromLatin1(BarText));
    QStringList buttons;
    for (QPushButton* button : bar->findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_EQ(buttons, (QStringList{"Previous", "Next", "Settings"}));
    QPushButton* settings = bar->findChild<QPushButton*>(QStringLiteral("settingsButton"));
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(settings->menu(), nullptr);
    QStringList entries;
    for (QAction* action : settings->menu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList{"Do not show this notification bar again",
                                    "Disable constraint checking for the current project"}));
    // Both violating PDU rows are recorded; their rows are not built yet.
    EXPECT_EQ(editor->invalidPaths(), (QList<QVector<int>>{{-1, 1}, {-1, 3}}));
    EXPECT_TRUE(bar->isHidden());
    waitUntil(loadClock, 380);
    EXPECT_TRUE(bar->isHidden());
    waitUntil(loadClock, 800);
    EXPECT_FALSE(bar->isHidden());
    waitUntil(loadClock, 1600);
    EXPECT_EQ(counter.shows, 1);

    // The violating values are red with the checker's message; the valid ones blue.
    const QModelIndex msg2 = at(editor, {1});
    editor->model()->fetchMore(msg2);
    EXPECT_EQ(cell(editor, {1, 0}, 1), QStringLiteral("9"));
    EXPECT_EQ(foreground(editor, at(editor, {1, 0}, 1)), QColor(Qt::red));
    // The tool tip is the run-time's reason.
    EXPECT_TRUE(cell(editor, {1, 0}, 1, Qt::ToolTipRole).startsWith(QStringLiteral("Value range constraint violated")))
        << cell(editor, {1, 0}, 1, Qt::ToolTipRole).toStdString();
    EXPECT_EQ(foreground(editor, at(editor, {0, 0}, 1)), QColor(Qt::blue));
    // The SEQUENCE row's violation lies only in a: no mark of its own, not "<invalid>".
    EXPECT_EQ(cell(editor, {1}, 1), QString());
    EXPECT_TRUE(editor->invalidPaths().contains(QVector<int>{-1, 1, 0}));
}

TEST_F(ViolationsTest, NextAndPreviousWalkExpandingOnlyTheRowsOnTheWayAndWrap) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    ASSERT_EQ(currentRows(editor), (QVector<int>{0}));
    editor->selectNextInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{1, 0}));
    EXPECT_TRUE(view->isExpanded(at(editor, {1})));
    EXPECT_FALSE(view->isExpanded(at(editor, {2})));
    EXPECT_FALSE(view->isExpanded(at(editor, {3})));
    editor->selectNextInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{3, 0}));
    EXPECT_FALSE(view->isExpanded(at(editor, {2})));
    EXPECT_TRUE(view->isExpanded(at(editor, {3})));
    EXPECT_FALSE(view->isExpanded(at(editor, {3, 2})));  // s below the found row stays closed
    // Past the last violation Next wraps to the first, Previous from the first to the last.
    editor->selectNextInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{1, 0}));
    editor->selectPrevInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{3, 0}));
    editor->selectPrevInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{1, 0}));
    // The bar's buttons run the walk.
    editor->notificationBar()->findChild<QPushButton*>(QStringLiteral("nextButton"))->click();
    EXPECT_EQ(currentRows(editor), (QVector<int>{3, 0}));
    editor->notificationBar()->findChild<QPushButton*>(QStringLiteral("previousButton"))->click();
    EXPECT_EQ(currentRows(editor), (QVector<int>{1, 0}));

    // Two levels down: the invalid, read-only and unmarked SEQUENCE rows on the way are passed
    // over and opened, the clean first PDU's inner row is neither.
    ValueEditor* deep = open(QStringLiteral("deep.ber"), QStringLiteral("Deep"));
    ASSERT_NE(deep, nullptr) << failure.toStdString();
    deep->selectNextInvalidNode();
    EXPECT_EQ(currentRows(deep), (QVector<int>{1, 1, 0}));
    EXPECT_EQ(cell(deep, {1, 1, 0}, 1), QStringLiteral("9"));
    EXPECT_TRUE(deep->treeView()->isExpanded(at(deep, {1})));
    EXPECT_TRUE(deep->treeView()->isExpanded(at(deep, {1, 1})));
    EXPECT_FALSE(deep->treeView()->isExpanded(at(deep, {0, 1})));
    Node* inner = deep->model()->nodeFromIndex(at(deep, {1, 1}));
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->isValid);
    EXPECT_TRUE(inner->isValueReadOnly());
    EXPECT_FALSE(inner->showsInvalidMark());
    // The only violation is current: Next and Previous end where they started.
    deep->selectNextInvalidNode();
    EXPECT_EQ(currentRows(deep), (QVector<int>{1, 1, 0}));
    deep->selectPrevInvalidNode();
    EXPECT_EQ(currentRows(deep), (QVector<int>{1, 1, 0}));
}

TEST_F(ViolationsTest, AWalkOverRowsThatAreOnlyReadOnlyAndUnmarkedEnds) {
    // The message that did not decode is a PDU of a simple type: invalid, read-only, no mark.
    ValueEditor* editor = open(QStringLiteral("nums.ber"), QStringLiteral("Num"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ASSERT_EQ(pduNames(editor), (QStringList{"Num 1", "Undecodable PDU", "Num 3"}));
    EXPECT_EQ(editor->invalidPaths(), (QList<QVector<int>>{{-1, 1}}));
    Node* undecoded = editor->model()->nodeFromIndex(at(editor, {1}));
    ASSERT_NE(undecoded, nullptr);
    EXPECT_FALSE(undecoded->isValid);
    EXPECT_FALSE(undecoded->showsInvalidMark());
    EXPECT_EQ(foreground(editor, at(editor, {1}, 1)), QColor(Qt::red));
    // From the root (no current row) the walk meets no start row again: it stops after one
    // cycle with nothing selected, in both directions.
    editor->setCurrentIndex(QModelIndex());
    editor->selectNextInvalidNode();
    EXPECT_FALSE(editor->currentIndex().isValid());
    editor->selectPrevInvalidNode();
    EXPECT_FALSE(editor->currentIndex().isValid());
    editor->setCurrentIndex(at(editor, {2}));
    editor->selectNextInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{2}));

    // From inside a subtree the walk does not enter (s of the clean first Msg) it ends too.
    ValueEditor* msg = open(QStringLiteral("list.ber"), QStringLiteral("Msg"));
    ASSERT_NE(msg, nullptr) << failure.toStdString();
    EXPECT_TRUE(msg->invalidPaths().isEmpty());
    msg->treeView()->expand(at(msg, {0, 2}));
    msg->setCurrentIndex(at(msg, {0, 2, 1}));
    msg->selectNextInvalidNode();
    EXPECT_EQ(currentRows(msg), (QVector<int>{0, 2, 1}));
    msg->selectPrevInvalidNode();
    EXPECT_EQ(currentRows(msg), (QVector<int>{0, 2, 1}));
}

TEST_F(ViolationsTest, FixingTheOnlyViolationHidesTheBarHalfASecondLater) {
    ValueEditor* editor = open(QStringLiteral("deep.ber"), QStringLiteral("Deep"), true);
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    NotificationBar* bar = editor->notificationBar();
    waitUntil(loadClock, 700);
    ASSERT_FALSE(bar->isHidden());
    editor->selectNextInvalidNode();
    const QModelIndex x = at(editor, {1, 1, 0});
    ASSERT_EQ(editor->currentIndex(), x);
    using C = ValueEditorUndoCommand;
    ASSERT_TRUE(editor->pushCommand(new C(editor->model(), QStringLiteral("x"), LevelPath(x), C::ValueToValueCommand,
                                          QStringLiteral("9"), QStringLiteral("5"))));
    EXPECT_TRUE(editor->invalidPaths().isEmpty());
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(cell(editor, {1, 1, 0}, 1), QStringLiteral("5"));
    EXPECT_EQ(foreground(editor, at(editor, {1, 1, 0}, 1)), QColor(Qt::blue));
    waitUntil(clock, 300);
    EXPECT_FALSE(bar->isHidden());
    waitUntil(clock, 750);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(saved(editor), hex("30 0B 02 01 01 30 06 02 01 02 02 01 03 30 0B 02 01 02 30 06 02 01 05 02 01 03"));

    // Undo brings the violation back, and with it the bar half a second later.
    editor->undo();
    clock.restart();
    EXPECT_FALSE(editor->invalidPaths().isEmpty());
    EXPECT_EQ(cell(editor, {1, 1, 0}, 1), QStringLiteral("9"));
    EXPECT_EQ(foreground(editor, at(editor, {1, 1, 0}, 1)), QColor(Qt::red));
    waitUntil(clock, 300);
    EXPECT_TRUE(bar->isHidden());
    waitUntil(clock, 750);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(ViolationsTest, PduRowsRemovedOrInsertedTakeTheirViolationsAlong) {
    ValueEditor* editor = open(QStringLiteral("deep.ber"), QStringLiteral("Deep"), true);
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    NotificationBar* bar = editor->notificationBar();
    waitUntil(loadClock, 700);
    ASSERT_FALSE(bar->isHidden());
    // A new PDU before the first: the violating one is now the third.
    editor->setCurrentIndex(at(editor, {0}));
    editor->onInsertNew();
    ASSERT_EQ(pduNames(editor), (QStringList{"Deep 1", "Deep 2", "Deep 3"}));
    EXPECT_EQ(editor->invalidPaths(), (QList<QVector<int>>{{-1, 2}}));
    editor->setCurrentIndex(at(editor, {0}));
    editor->selectNextInvalidNode();
    EXPECT_EQ(currentRows(editor), (QVector<int>{2, 1, 0}));
    // Deleting it leaves no violation: the bar goes half a second later.
    editor->setCurrentIndex(at(editor, {2}));
    editor->onDelete();
    ASSERT_EQ(pduNames(editor), (QStringList{"Deep 1", "Deep 2"}));
    EXPECT_TRUE(editor->invalidPaths().isEmpty());
    QElapsedTimer clock;
    clock.start();
    waitUntil(clock, 750);
    EXPECT_TRUE(bar->isHidden());
    editor->setCurrentIndex(QModelIndex());
    editor->selectNextInvalidNode();
    EXPECT_FALSE(editor->currentIndex().isValid());
    // Undo brings it back, with its violation.
    editor->undo();
    ASSERT_EQ(pduNames(editor), (QStringList{"Deep 1", "Deep 2", "Deep 3"}));
    EXPECT_EQ(editor->invalidPaths().value(0).mid(0, 2), (QVector<int>{-1, 2}));
    clock.restart();
    waitUntil(clock, 750);
    EXPECT_FALSE(bar->isHidden());
}

TEST_F(ViolationsTest, DisablingConstraintCheckingClearsEveryEditorOfTheProject) {
    ValueEditor* four = open(QStringLiteral("four.ber"), QStringLiteral("Msg"), true);
    ASSERT_NE(four, nullptr) << failure.toStdString();
    ValueEditor* deep = open(QStringLiteral("deep.ber"), QStringLiteral("Deep"), true);
    ASSERT_NE(deep, nullptr) << failure.toStdString();
    four->selectNextInvalidNode();
    deep->selectNextInvalidNode();
    waitUntil(loadClock, 700);
    ASSERT_FALSE(four->notificationBar()->isHidden());
    ASSERT_FALSE(deep->notificationBar()->isHidden());
    ASSERT_EQ(foreground(deep, at(deep, {1, 1, 0}, 1)), QColor(Qt::red));
    VyrGlobal* world = project->runtimeSession().context();
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(vyrGetFlags(world) & 0x800u, 0u);

    QAction* disable = barAction(four, QStringLiteral("Disable constraint checking for the current project"));
    ASSERT_NE(disable, nullptr);
    disable->trigger();
    EXPECT_EQ(window->updates, QList<int>{ValueEditor::UpdateConstraintCheckingForProject});
    EXPECT_NE(vyrGetFlags(world) & 0x800u, 0u);
    EXPECT_NE(project->settingFlags(10) & 0x800, 0);
    for (ValueEditor* editor : {four, deep}) {
        EXPECT_TRUE(editor->invalidPaths().isEmpty());
        EXPECT_TRUE(editor->notificationBar()->isHidden());
        EXPECT_TRUE(editor->isConstraintCheckingDisabled());
    }
    EXPECT_EQ(foreground(four, at(four, {1, 0}, 1)), QColor(Qt::blue));
    EXPECT_EQ(foreground(deep, at(deep, {1, 1, 0}, 1)), QColor(Qt::blue));
    EXPECT_TRUE(deep->model()->nodeFromIndex(at(deep, {1, 1}))->isValid);
    QTest::qWait(700);
    EXPECT_TRUE(four->notificationBar()->isHidden());
    EXPECT_TRUE(deep->notificationBar()->isHidden());
    // Editors opened later load without checking.
    ValueEditor* again = open(QStringLiteral("four.ber"), QStringLiteral("Msg"));
    ASSERT_NE(again, nullptr) << failure.toStdString();
    EXPECT_TRUE(again->invalidPaths().isEmpty());
}

TEST_F(ViolationsTest, WithTheBarSwitchedOffViolationsAreStillRecordedAndMarked) {
    ValueEditor* four = open(QStringLiteral("four.ber"), QStringLiteral("Msg"), true);
    ValueEditor* deep = open(QStringLiteral("deep.ber"), QStringLiteral("Deep"), true);
    ASSERT_NE(four, nullptr);
    ASSERT_NE(deep, nullptr);
    waitUntil(loadClock, 700);
    ASSERT_FALSE(four->notificationBar()->isHidden());
    QAction* never = barAction(deep, QStringLiteral("Do not show this notification bar again"));
    ASSERT_NE(never, nullptr);
    never->trigger();
    EXPECT_EQ(window->updates, QList<int>{ValueEditor::NotificationBarVisibilityChanged});
    EXPECT_FALSE(QuilletApplication::settings()->showNotificationBar());
    EXPECT_TRUE(four->notificationBar()->isHidden());
    EXPECT_TRUE(deep->notificationBar()->isHidden());
    EXPECT_FALSE(four->invalidPaths().isEmpty());

    ValueEditor* later = open(QStringLiteral("four.ber"), QStringLiteral("Msg"), true);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->invalidPaths(), (QList<QVector<int>>{{-1, 1}, {-1, 3}}));
    later->selectNextInvalidNode();
    EXPECT_EQ(currentRows(later), (QVector<int>{1, 0}));
    EXPECT_EQ(foreground(later, at(later, {1, 0}, 1)), QColor(Qt::red));
    waitUntil(loadClock, 800);
    EXPECT_TRUE(later->notificationBar()->isHidden());
    // Re-validation after the setting is back shows the bar again half a second later.
    QuilletApplication::settings()->setShowNotificationBar(true);
    later->applyUpdate(ValueEditor::UpdateValidity, false);
    EXPECT_TRUE(later->notificationBar()->isHidden());
    QTest::qWait(700);
    EXPECT_FALSE(later->notificationBar()->isHidden());
}

TEST_F(ViolationsTest, ConstructedAndAbsentRowsCarryTheirOwnMarks) {
    // A list whose own SIZE is violated: its row is marked and red, its SEQUENCE is not marked.
    ValueEditor* lst = open(QStringLiteral("lst.ber"), QStringLiteral("Lst"));
    ASSERT_NE(lst, nullptr) << failure.toStdString();
    Node* top = lst->model()->nodeFromIndex(at(lst, {0}));
    Node* list = lst->model()->nodeFromIndex(at(lst, {0, 1}));
    ASSERT_NE(top, nullptr);
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isValid);
    EXPECT_TRUE(list->showsInvalidMark());
    EXPECT_EQ(cell(lst, {0, 1}, 1), QStringLiteral("3"));
    EXPECT_EQ(foreground(lst, at(lst, {0, 1}, 1)), QColor(Qt::red));
    EXPECT_FALSE(top->isValid);
    EXPECT_FALSE(top->showsInvalidMark());
    EXPECT_EQ(cell(lst, {0}, 1), QString());
    lst->setCurrentIndex(QModelIndex());
    lst->selectNextInvalidNode();
    EXPECT_EQ(currentRows(lst), (QVector<int>{0, 1}));

    // An absent OPTIONAL component whose absence violates: "<invalid>" (the checker names the
    // component, so the SEQUENCE row itself carries no mark).
    ValueEditor* pres = open(QStringLiteral("pres.ber"), QStringLiteral("Pres"));
    ASSERT_NE(pres, nullptr) << failure.toStdString();
    Node* p = pres->model()->nodeFromIndex(at(pres, {0, 0}));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->checkState(), 0);
    EXPECT_FALSE(p->isValid);
    EXPECT_TRUE(p->showsInvalidMark());
    EXPECT_EQ(cell(pres, {0, 0}, 1), QStringLiteral("<invalid>"));
    EXPECT_FALSE(cell(pres, {0, 0}, 1, Qt::ToolTipRole).isEmpty());
    EXPECT_FALSE(pres->model()->nodeFromIndex(at(pres, {0}))->isValid);
    EXPECT_EQ(cell(pres, {0}, 1), QString());
    Node* q = pres->model()->nodeFromIndex(at(pres, {0, 1}));
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isValid);
    // The walk passes the SEQUENCE row and stops at the absent component, read-only but marked.
    pres->setCurrentIndex(QModelIndex());
    pres->selectNextInvalidNode();
    EXPECT_EQ(currentRows(pres), (QVector<int>{0, 0}));
}

}  // namespace
