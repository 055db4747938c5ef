#include <cstdlib>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/testing/test_support.h"
#include "ide/app/window/central_tab_widget.h"
#include "ide/app/window/tests/menu_script.h"

namespace {

// The tab area with the drag replaced: a real drag waits for the mouse, so the test records
// what would be dragged and answers with a chosen result.
class RecordingTabArea : public CentralTabWidget {
public:
    int drags = 0;
    QStringList formats;
    Qt::DropAction answer = Qt::IgnoreAction;

protected:
    Qt::DropAction execDrag(QDrag* drag) override {
        ++drags;
        formats = drag->mimeData()->formats();
        drag->deleteLater();
        return answer;
    }
};

// Pages named "doc..." are document views of this fake main window.
class FakeHost : public EditorAreaHost {
public:
    QMap<QWidget*, DocumentTabState> documents;
    QAction save{"Save", nullptr};
    QAction saveAs{"Save As...", nullptr};

    bool isDocumentView(QWidget* page) const override { return documents.contains(page); }
    bool documentTabState(QWidget* page, DocumentTabState* state) const override {
        if (!documents.contains(page))
            return false;
        *state = documents.value(page);
        return true;
    }
    QList<QAction*> saveActions(QWidget* page) override {
        return documents.contains(page) ? QList<QAction*>{&save, &saveAs} : QList<QAction*>{};
    }
    QList<QAction*> windowPositionActions(QWidget*) override { return {}; }
    QList<QAction*> valueEditorActions(QWidget*) override { return {}; }
};

class TabAreaTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        window = std::make_unique<QMainWindow>();
        area = new RecordingTabArea;
        window->setCentralWidget(area);
        window->resize(640, 360);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    QWidget* page(const QString& name) {
        auto* label = new QLabel(name);
        label->setObjectName(name);
        label->setFocusPolicy(Qt::StrongFocus);
        return label;
    }

    // Groups of the given sizes, in order; pages are named p0, p1, ... over all groups.
    void build(std::initializer_list<int> layout) {
        int named = 0;
        int groupIndex = 0;
        for (int pages : layout) {
            for (int n = 0; n < pages; ++n, ++named) {
                const QString name = QString("p%1").arg(named);
                if (n == 0)
                    ASSERT_EQ(area->insertTab(-1, page(name), name, groupIndex), named);
                else
                    ASSERT_EQ(area->insertTab(area->count(), page(name), name), named);
            }
            ++groupIndex;
        }
        QCoreApplication::processEvents();
    }

    QStringList groupPages(int g) const {
        QStringList names;
        for (int i = 0; i < area->group(g)->count(); ++i)
            names << area->group(g)->widget(i)->objectName();
        return names;
    }

    static void flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    void pressTab(TabGroup* group, int tab, Qt::MouseButton button = Qt::LeftButton) {
        QTabBar* bar = group->tabBar();
        QMouseEvent press(QEvent::MouseButtonPress, bar->tabRect(tab).center(), button, button, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
    }

    bool drop(QWidget* target, const QPoint& pos) {
        QMimeData data;
        data.setData(CentralTabWidget::kTabMimeType, QByteArray());
        // The drop goes to the widget that took the drag on entering.
        QDragEnterEvent enter(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent event(pos, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }

    std::unique_ptr<QMainWindow> window;
    RecordingTabArea* area = nullptr;
};

TEST_F(TabAreaTest, DragStartsOnlyPastTheThresholdAndWhenATabCanGoSomewhere) {
    struct Row {
        const char* what;
        std::initializer_list<int> layout;
        QPoint move;
        bool starts;
    };
    const Row rows[] = {
        {"two groups of one tab", {1, 1}, QPoint(20, 0), true},
        {"one group of one tab", {1}, QPoint(20, 0), false},
        {"one group of two tabs, 10 pixels", {2}, QPoint(6, 4), false},
        {"one group of two tabs, 11 pixels", {2}, QPoint(6, 5), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build(row.layout);
        TabGroup* first = area->group(0);
        pressTab(first, 0);
        const QPoint from = first->tabBar()->tabRect(0).center();
        QMouseEvent move(QEvent::MouseMove, from + row.move, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(first->tabBar(), &move);
        EXPECT_EQ(area->drags, row.starts ? 1 : 0);
        if (row.starts) {
            EXPECT_EQ(area->formats, QStringList{"Quillet document tab"});
        }
    }
}

TEST_F(TabAreaTest, DropOfATabDependsOnWhereItLands) {
    // Two groups of one tab each; the drag starts on the first group's tab.
    struct Row {
        const char* what;
        int targetGroup;
        bool onTabBar;
        const char* choice;  // the menu item picked when a menu opens
        bool menuOpens;
        QStringList firstGroupAfter;  // pages of group 0 after the drop
        int groupsAfter;
    };
    const Row rows[] = {
        {"own tab bar", 0, true, "", false, {"p0"}, 2},
        {"own page, cancelled", 0, false, "Cancel", true, {"p0"}, 2},
        {"own page, moved on", 0, false, "Move to Next Tab Group", true, {"p1", "p0"}, 1},
        {"other group's tab bar", 1, true, "", false, {"p1", "p0"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build({1, 1});
        pressTab(area->group(0), 0);
        TabGroup* target = area->group(row.targetGroup);
        MenuScript menu;
        if (row.menuOpens)
            menu.answerNext(row.choice);
        const bool accepted = row.onTabBar ? drop(target->tabBar(), target->tabBar()->tabRect(0).center())
                                           : drop(target->widget(0), QPoint(5, 5));
        EXPECT_TRUE(accepted);
        EXPECT_EQ(menu.opened, row.menuOpens);
        if (row.menuOpens) {
            EXPECT_EQ(menu.items, (QStringList{"Move to Next Tab Group", "-", "Cancel"}));
        }
        flush();
        EXPECT_EQ(area->groupCount(), row.groupsAfter);
        EXPECT_EQ(groupPages(0), row.firstGroupAfter);
        EXPECT_EQ(area->count(), 2);
    }
}

TEST_F(TabAreaTest, DropOfATabWhoseDragDidNotStartHereIsNotHandled) {
    build({1, 1});
    // A right press clears the drag source, as a drag from another program would have none.
    pressTab(area->group(0), 0, Qt::RightButton);
    EXPECT_FALSE(drop(area->group(1)->tabBar(), area->group(1)->tabBar()->tabRect(0).center()));
    flush();
    EXPECT_EQ(area->groupCount(), 2);
    EXPECT_EQ(groupPages(0), QStringList{"p0"});
}

TEST_F(TabAreaTest, MovingTheLastTabOutRemovesItsGroupAndLeavesTheOthersAlone) {
    build({1, 1, 1});
    const QList<int> before = area->sizes();
    QList<QAction*> actions = area->tabGroupActions(area->group(2));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QString("Move to Previous Tab Group"));
    actions[0]->trigger();
    flush();
    ASSERT_EQ(area->groupCount(), 2);
    EXPECT_EQ(groupPages(1), (QStringList{"p1", "p2"}));
    // The freed room is shared out in proportion: the two groups keep their sizes to each other
    // (no halving as when a group is added).
    const QList<int> after = area->sizes();
    ASSERT_EQ(after.size(), 2);
    ASSERT_NE(before[0], before[1]);
    const double share = double(before[0]) / (before[0] + before[1]);
    EXPECT_NEAR(after[0], share * (after[0] + after[1]), 1.0);
}

TEST_F(TabAreaTest, InsertTabPlacesThePageByGlobalIndexOrGroup) {
    struct Row {
        const char* what;
        int index;
        int groupIndex;
        int result;       // the global index returned
        int groupsAfter;
        int groupOfPage;
        int localIndex;
    };
    // Starting from two groups [p0 p1] [p2].
    const Row rows[] = {
        {"group past the last makes a new group", -1, 5, 3, 3, 2, 0},
        {"existing group, first place", -1, 1, 2, 2, 1, 0},
        {"global index inside the second group", 2, -1, 2, 2, 1, 0},
        {"global index past the end appends to the last group", 9, -1, 3, 2, 1, 1},
        {"global index 0", 0, -1, 0, 2, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build({2, 1});
        QWidget* added = page("new");
        EXPECT_EQ(area->insertTab(row.index, added, "new", row.groupIndex), row.result);
        EXPECT_EQ(area->groupCount(), row.groupsAfter);
        int local = -1;
        EXPECT_EQ(area->indexOfGroupContaining(added), row.groupOfPage);
        EXPECT_NE(area->groupOf(added, &local), nullptr);
        EXPECT_EQ(local, row.localIndex);
        EXPECT_EQ(area->indexOf(added), row.result);
        EXPECT_EQ(area->widget(row.result), added);
        EXPECT_TRUE(added->acceptDrops());
    }
}

TEST_F(TabAreaTest, InsertTabRefusesANullPageAndAPageAlreadyInTheTargetGroup) {
    build({2});
    QWidget* first = area->widget(0);
    EXPECT_EQ(area->insertTab(-1, nullptr, "none"), -1);
    EXPECT_EQ(area->insertTab(1, first, "again"), -1);
    EXPECT_EQ(area->insertTab(-1, first, "again", 0), -1);
    EXPECT_EQ(area->count(), 2);
    EXPECT_EQ(area->indexOf(first), 0);
    EXPECT_EQ(area->group(0)->tabText(0), QString("p0"));
    EXPECT_EQ(area->widget(2), nullptr);
    EXPECT_EQ(area->widget(-1), nullptr);
}

TEST_F(TabAreaTest, NextAndPreviousTabWrapAroundOverAllGroups) {
    struct Row {
        const char* what;
        std::initializer_list<int> layout;
        int start;  // global index of the page made current first
        bool next;
        QStringList visited;  // the current page after each of three steps
    };
    const Row rows[] = {
        {"single page stays", {1}, 0, true, {"p0", "p0", "p0"}},
        {"next wraps from the last", {3}, 2, true, {"p0", "p1", "p2"}},
        {"previous wraps from the first", {3}, 0, false, {"p2", "p1", "p0"}},
        {"next crosses groups", {1, 1}, 0, true, {"p1", "p0", "p1"}},
        {"previous crosses groups", {2, 1}, 0, false, {"p2", "p1", "p0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build(row.layout);
        area->setCurrentWidget(area->widget(row.start));
        ASSERT_EQ(area->currentWidget(), area->widget(row.start));
        QStringList visited;
        for (int step = 0; step < 3; ++step) {
            if (row.next)
                area->goToNextTab();
            else
                area->goToPrevTab();
            visited << area->currentWidget()->objectName();
        }
        EXPECT_EQ(visited, row.visited);
    }
}

TEST_F(TabAreaTest, CtrlTabAndCtrlShiftTabInAnyWidgetOfTheWindowCycleTheTabs) {
    // From the last tab of the first group: a tab widget alone would wrap within its group.
    build({2, 1});
    area->setCurrentWidget(area->widget(1));
    QTest::keyClick(area->widget(1), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(area->currentWidget()->objectName(), QString("p2"));
    QTest::keyClick(area->currentWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(area->currentWidget()->objectName(), QString("p1"));
}

TEST_F(TabAreaTest, TabContextMenuOffersCloseAndCloseAllButThis) {
    struct Row {
        const char* what;
        std::initializer_list<int> layout;
        int group;
        int tab;  // the tab clicked (it becomes current)
        const char* choice;
        bool closeOthersEnabled;
        QStringList asked;  // pages in the one tabsAboutToClose or tabAboutToClose
    };
    const Row rows[] = {
        {"one tab here, pages elsewhere", {1, 2}, 0, 0, "Close All But This", true, {}},
        {"three tabs, the middle one kept", {3}, 0, 1, "Close All But This", true, {"p2", "p0"}},
        {"close the clicked tab", {3}, 0, 2, "Close", true, {"p2"}},
        {"the only page", {1}, 0, 0, "", false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build(row.layout);
        QSignalSpy many(area, &CentralTabWidget::tabsAboutToClose);
        QSignalSpy one(area, &CentralTabWidget::tabAboutToClose);
        TabGroup* group = area->group(row.group);
        QTabBar* bar = group->tabBar();
        const QPoint at = bar->tabRect(row.tab).center();
        // The right press makes the tab current (the tab bar leaves it to the group).
        QMouseEvent press(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        EXPECT_EQ(group->currentIndex(), row.tab);
        MenuScript menu;
        menu.answerNext(row.choice);
        QContextMenuEvent context(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
        QApplication::sendEvent(bar, &context);
        ASSERT_TRUE(menu.opened);
        EXPECT_TRUE(menu.items.contains("Close"));
        EXPECT_TRUE(menu.items.contains("Close All But This"));
        EXPECT_EQ(menu.disabled.contains("Close All But This"), !row.closeOthersEnabled);
        const QString choice = row.choice;
        if (choice == "Close All But This") {
            ASSERT_EQ(many.count(), 1);
            QStringList names;
            for (QWidget* w : many.at(0).at(0).value<QList<QWidget*>>())
                names << w->objectName();
            EXPECT_EQ(names, row.asked);
            EXPECT_EQ(one.count(), 0);
        } else if (choice == "Close") {
            ASSERT_EQ(one.count(), 1);
            EXPECT_EQ(one.at(0).at(0).value<QWidget*>()->objectName(), row.asked.value(0));
            EXPECT_EQ(many.count(), 0);
        } else {
            EXPECT_EQ(one.count() + many.count(), 0);
        }
        EXPECT_EQ(area->count(), int(row.layout.size() == 1 ? *row.layout.begin() : 3));
    }
}

TEST_F(TabAreaTest, DocumentViewTabsShowTheDocumentState) {
    FakeHost host;
    area->setHost(&host);
    QWidget* readOnly = page("doc1");
    QWidget* modified = page("doc2");
    QWidget* plain = page("plain");
    host.documents[readOnly] = {"/p/module.asn", "module.asn", true, false};
    host.documents[modified] = {"/p/msg.ber", "msg.ber", false, true};
    area->insertTab(-1, readOnly, "label1");
    area->insertTab(-1, modified, "label2");
    area->insertTab(-1, plain, "Welcome");
    TabGroup* group = area->group(0);
    ASSERT_TRUE(QFile::exists(":/images/images/lock.png"));
    const QImage lock = QIcon(":/images/images/lock.png").pixmap(16).toImage();

    EXPECT_EQ(group->tabText(0), QString("module.asn"));
    EXPECT_EQ(group->tabToolTip(0), QString("/p/module.asn [Read only]"));
    EXPECT_EQ(group->tabIcon(0).pixmap(16).toImage(), lock);
    EXPECT_EQ(group->tabText(1), QString("msg.ber*"));
    EXPECT_EQ(group->tabToolTip(1), QString("/p/msg.ber"));
    EXPECT_TRUE(group->tabIcon(1).isNull());
    EXPECT_EQ(group->tabText(2), QString("Welcome"));
    EXPECT_EQ(group->tabToolTip(2), QString("Welcome"));

    // Saved and made writable: the mark and the lock go.
    host.documents[modified].modified = false;
    host.documents[readOnly].readOnly = false;
    area->updateTab(modified);
    area->updateTab(readOnly);
    EXPECT_EQ(group->tabText(1), QString("msg.ber"));
    EXPECT_TRUE(group->tabIcon(0).isNull());
    EXPECT_EQ(group->tabToolTip(0), QString("/p/module.asn"));

    // A document view's context menu starts with the main window's Save actions.
    MenuScript menu;
    menu.answerNext("");
    QTabBar* bar = group->tabBar();
    const QPoint at = bar->tabRect(1).center();
    QContextMenuEvent context(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &context);
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(menu.items.mid(0, 5), (QStringList{"Save", "Save As...", "-", "Close", "Close All But This"}));
    area->setHost(nullptr);
}

TEST_F(TabAreaTest, WindowActionsMarkTheCurrentPageAndLeaveWithRemovedPages) {
    build({2, 1});
    QActionGroup* actions = area->windowActions();
    ASSERT_EQ(actions->actions().size(), 3);
    EXPECT_TRUE(actions->isExclusive());
    QWidget* first = area->widget(0);
    QAction* firstAction = qobject_cast<QAction*>(first->property("activateQActionPtr").value<QObject*>());
    ASSERT_NE(firstAction, nullptr);
    EXPECT_EQ(firstAction->text(), QString("p0"));
    EXPECT_EQ(firstAction->parent(), first);
    area->setCurrentWidget(first);
    EXPECT_TRUE(firstAction->isChecked());
    area->setCurrentWidget(area->widget(2));
    EXPECT_FALSE(firstAction->isChecked());
    EXPECT_EQ(actions->checkedAction()->text(), QString("p2"));

    // Removed: the page goes back to the main window, hidden, and its action leaves the group.
    QWidget* last = area->widget(2);
    area->removeTab(last);
    flush();
    EXPECT_EQ(last->parentWidget(), window.get());
    EXPECT_TRUE(last->isHidden());
    EXPECT_EQ(actions->actions().size(), 2);
    EXPECT_EQ(area->groupCount(), 1);
    area->removeTab(last);  // not shown: nothing
    EXPECT_EQ(area->count(), 2);

    // Shown again, it keeps its action (and its first label).
    EXPECT_EQ(area->insertTab(-1, last, "again", 0), 0);
    EXPECT_EQ(actions->actions().size(), 3);
    EXPECT_EQ(actions->checkedAction()->text(), QString("p2"));
}

TEST_F(TabAreaTest, ActiveFilesMenuListsTheGroupsPagesAndPicksOne) {
    build({3, 1});
    TabGroup* group = area->group(0);
    MenuScript menu;
    menu.answerNext("p1");
    QTest::mouseClick(group->corner()->activeFilesButton(), Qt::LeftButton);
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(menu.title, QString("Active Files"));
    EXPECT_EQ(menu.items, (QStringList{"p0", "p1", "p2"}));
    EXPECT_EQ(group->currentIndex(), 1);
}

TEST_F(TabAreaTest, CloseButtonsShowOnTheCurrentAndTheHoveredTabAndAskToClose) {
    build({3});
    TabGroup* group = area->group(0);
    QTabBar* bar = group->tabBar();
    auto visibleButtons = [&] {
        QList<int> shown;
        for (int tab = 0; tab < bar->count(); ++tab)
            if (!bar->tabButton(tab, QTabBar::RightSide)->isHidden())
                shown << tab;
        return shown;
    };
    group->setCurrentIndex(0);
    EXPECT_EQ(visibleButtons(), QList<int>{0});
    QMouseEvent hover(QEvent::MouseMove, bar->tabRect(2).center(), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &hover);
    EXPECT_EQ(visibleButtons(), (QList<int>{0, 2}));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
    EXPECT_EQ(visibleButtons(), QList<int>{0});
    EXPECT_EQ(bar->tabButton(0, QTabBar::RightSide)->toolTip(), QString("Close Tab"));

    QSignalSpy close(area, &CentralTabWidget::tabAboutToClose);
    QTest::mouseClick(static_cast<QToolButton*>(bar->tabButton(0, QTabBar::RightSide)), Qt::LeftButton);
    group->setCurrentIndex(2);
    QTest::mouseClick(group->corner()->closeButton(), Qt::LeftButton);
    ASSERT_EQ(close.count(), 2);
    EXPECT_EQ(close.at(0).at(0).value<QWidget*>()->objectName(), QString("p0"));
    EXPECT_EQ(close.at(1).at(0).value<QWidget*>()->objectName(), QString("p2"));
    EXPECT_EQ(area->count(), 3);  // the area asks; it never closes a page itself
}

TEST_F(TabAreaTest, TabGroupActionsFollowTheGroupsPlaceAndSplitTheArea) {
    struct Row {
        const char* what;
        std::initializer_list<int> layout;
        Qt::Orientation orientation;
        int group;
        QStringList offered;
    };
    const Row rows[] = {
        {"one group of one tab", {1}, Qt::Horizontal, 0, {}},
        {"one group of two tabs", {2}, Qt::Horizontal, 0, {"New Horizontal Tab Group", "New Vertical Tab Group"}},
        {"first of two side by side", {2, 1}, Qt::Horizontal, 0, {"New Vertical Tab Group", "Move to Next Tab Group"}},
        {"first of two one above the other", {2, 1}, Qt::Vertical, 0,
         {"New Horizontal Tab Group", "Move to Next Tab Group"}},
        {"last of two with one tab", {2, 1}, Qt::Horizontal, 1, {"Move to Previous Tab Group"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TearDown();
        SetUp();
        build(row.layout);
        area->setOrientation(row.orientation);
        QStringList texts;
        for (QAction* action : area->tabGroupActions(area->group(row.group)))
            texts << action->text();
        EXPECT_EQ(texts, row.offered);
    }

    // New Vertical Tab Group: side by side, the current page in a new group after, equal halves.
    TearDown();
    SetUp();
    build({2});
    area->group(0)->setCurrentIndex(1);
    area->tabGroupActions(area->group(0))[1]->trigger();
    flush();
    ASSERT_EQ(area->groupCount(), 2);
    EXPECT_EQ(area->orientation(), Qt::Horizontal);
    EXPECT_EQ(groupPages(0), QStringList{"p0"});
    EXPECT_EQ(groupPages(1), QStringList{"p1"});
    EXPECT_EQ(area->group(1)->tabText(0), QString("p1"));
    EXPECT_LE(std::abs(area->sizes()[0] - area->sizes()[1]), 1);
    EXPECT_TRUE(area->group(1)->acceptDrops());
    EXPECT_TRUE(area->group(1)->tabBar()->acceptDrops());
}

TEST_F(TabAreaTest, ScreenshotOfTwoTabGroups) {
    build({3, 2});
    area->group(0)->setCurrentIndex(1);
    window->resize(600, 300);
    QCoreApplication::processEvents();
    // Two groups side by side, of equal width and the area's full height, each with its tabs,
    // its current page shown, the close button on its current tab only and its corner buttons.
    ASSERT_EQ(area->groupCount(), 2);
    TabGroup* left = area->group(0);
    TabGroup* right = area->group(1);
    const QRect leftRect = left->geometry();
    const QRect rightRect = right->geometry();
    EXPECT_LT(leftRect.right(), rightRect.left());
    EXPECT_LE(std::abs(leftRect.width() - rightRect.width()), 2);
    EXPECT_EQ(leftRect.top(), rightRect.top());
    EXPECT_EQ(leftRect.height(), rightRect.height());
    EXPECT_GE(leftRect.height(), area->height() - 4);
    struct Shown {
        TabGroup* group;
        QStringList tabs;
        QString current;
    } const groups[] = {{left, {"p0", "p1", "p2"}, "p1"}, {right, {"p3", "p4"}, "p4"}};
    for (const Shown& shown : groups) {
        QTabBar* bar = shown.group->tabBar();
        QStringList tabs;
        for (int tab = 0; tab < bar->count(); ++tab) {
            tabs << bar->tabText(tab);
            EXPECT_EQ(!bar->tabButton(tab, QTabBar::RightSide)->isHidden(), tab == bar->currentIndex())
                << bar->tabText(tab).toStdString();
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab))) << "tab " << tab << " is clipped";
        }
        EXPECT_EQ(tabs, shown.tabs);
        EXPECT_EQ(bar->tabText(bar->currentIndex()), shown.current);
        QWidget* page = shown.group->currentWidget();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->objectName(), shown.current);
        EXPECT_TRUE(page->isVisible());
        for (int i = 0; i < shown.group->count(); ++i) {
            if (shown.group->widget(i) != page) {
                EXPECT_FALSE(shown.group->widget(i)->isVisible());
            }
        }
        EXPECT_TRUE(shown.group->corner()->activeFilesButton()->isVisible());
        EXPECT_TRUE(shown.group->corner()->closeButton()->isVisible());
    }
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "tab-groups", &error)) << error.toStdString();
}

}  // namespace
