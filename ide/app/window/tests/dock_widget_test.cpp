#include <memory>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QStyle>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/window/custom_main_window.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/dock_widget.h"
#include "ide/app/window/special_view.h"
#include "ide/app/window/tests/menu_script.h"

namespace {

class DockTest : public ::testing::Test {
protected:
    void SetUp() override {
        quilletTest::ensureApplication();
        settings = std::make_unique<ApplicationSettings>(quilletTest::testFolder() + "/quillet.ini");
        window = std::make_unique<CustomMainWindow>(settings.get());
        dock = new DockWidget("Diagnostic", window.get());
        content = new QTextEdit;
        view.widget = content;
        view.toggleAction = &toggle;
        toggle.setCheckable(true);
        toggle.setChecked(true);
        dock->setSpecialView(&view);
        window->addDockWidget(Qt::BottomDockWidgetArea, dock);
        window->resize(500, 400);
        window->show();
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    TitleBarWidget* titleBar() const { return static_cast<TitleBarWidget*>(dock->titleBarWidget()); }

    SpecialView view;
    QAction toggle{"Diagnostic", nullptr};
    std::unique_ptr<ApplicationSettings> settings;
    std::unique_ptr<CustomMainWindow> window;
    DockWidget* dock = nullptr;
    QTextEdit* content = nullptr;
};

TEST_F(DockTest, SetDockableSavesAndRestoresTheAllowedAreas) {
    struct Row {
        const char* what;
        QList<bool> calls;
        Qt::DockWidgetAreas areas;
        bool dockable;
    };
    const Qt::DockWidgetAreas sides = Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea;
    const Row rows[] = {
        {"off", {false}, Qt::NoDockWidgetArea, false},
        {"off twice, then on", {false, false, true}, sides, true},
        {"on while on", {true}, sides, true},
        {"off, on, off", {false, true, false}, Qt::NoDockWidgetArea, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DockWidget fresh("Trace", window.get());
        fresh.setAllowedAreas(sides);
        for (bool call : row.calls)
            fresh.setDockable(call);
        EXPECT_EQ(fresh.allowedAreas(), row.areas);
        EXPECT_EQ(fresh.isDockable(), row.dockable);
    }
}

TEST_F(DockTest, ATitleDoubleClickFloatsOnlyADockableDock) {
    for (bool dockable : {true, false}) {
        SCOPED_TRACE(dockable ? "dockable" : "not dockable");
        TearDown();
        SetUp();
        dock->setDockable(dockable);
        ASSERT_FALSE(dock->isFloating());
        const QPoint at = titleBar()->rect().center() - QPoint(40, 0);
        QMouseEvent click(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(titleBar(), &click);
        EXPECT_EQ(dock->isFloating(), dockable);
    }
}

TEST_F(DockTest, TitleBarFocusGoesToThePane) {
    titleBar()->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(content->hasFocus());
    EXPECT_EQ(titleBar()->focusPolicy(), Qt::ClickFocus);
}

TEST_F(DockTest, CloseButtonTogglesThePanesAction) {
    EXPECT_EQ(dock->widget(), content);
    EXPECT_EQ(titleBar()->closeButton()->toolTip(), QString("Close"));
    QTest::mouseClick(titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(toggle.isChecked());
    QTest::mouseClick(titleBar()->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(toggle.isChecked());
}

// The title bar's Window Position button and the dock's context menu offer the main window's
// Window Position actions for the pane; choosing one moves the pane.
TEST_F(DockTest, WindowPositionButtonOpensTheDockingMenu) {
    EXPECT_EQ(titleBar()->positionButton()->toolTip(), QString("Window Position"));
    auto* pane = new QTextEdit;
    pane->setObjectName("Trace");
    pane->setWindowTitle("Trace");
    auto* record = new SpecialView;
    record->widget = pane;
    record->initialArea = Qt::BottomDockWidgetArea;
    window->addSpecialView(record);
    ASSERT_NE(record->dock, nullptr);
    QApplication::processEvents();
    auto* bar = static_cast<TitleBarWidget*>(record->dock->titleBarWidget());

    MenuScript menu;
    menu.answerNext("Floating");
    QTest::mouseClick(bar->positionButton(), Qt::LeftButton);
    ASSERT_TRUE(menu.opened);
    EXPECT_EQ(menu.title, QString("Docking Menu"));
    EXPECT_EQ(menu.items, (QStringList{"Floating", "Dockable", "Tabbed Document", "Hide"}));
    EXPECT_EQ(record->mode, int(Floating));
    EXPECT_TRUE(record->dock->isFloating());
    EXPECT_FALSE(record->dock->isDockable());

    MenuScript context;
    context.answerNext("Hide");
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 30), record->dock->mapToGlobal(QPoint(10, 30)));
    QApplication::sendEvent(record->dock, &event);
    ASSERT_TRUE(context.opened);
    EXPECT_EQ(context.title, QString("Docking Menu"));
    EXPECT_TRUE(record->hidden);
    EXPECT_FALSE(record->toggleAction->isChecked());
    EXPECT_TRUE(record->dock->isHidden());
}

TEST_F(DockTest, TitleBarIsAsSmallAsItsButtons) {
    // Margins 4 + 4, two gaps of 2, two buttons of 18 and a label with no minimum.
    EXPECT_EQ(titleBar()->minimumSizeHint(), QSize(48, 26));
    EXPECT_EQ(titleBar()->sizeHint(), QSize(48, 26));
    EXPECT_EQ(titleBar()->positionButton()->size(), QSize(18, 18));
    dock->setFeatures(dock->features() | QDockWidget::DockWidgetVerticalTitleBar);
    EXPECT_EQ(titleBar()->minimumSizeHint(), QSize(26, 48));

    DockWidgetTitleButton button;
    const int margin = button.style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, &button);
    EXPECT_EQ(button.sizeHint(), QSize(2 * margin, 2 * margin));
    EXPECT_EQ(button.minimumSizeHint(), button.sizeHint());
}

TEST_F(DockTest, ScreenshotOfADock) {
    content->setPlainText("C0285I: Global checking abstract syntax.");
    QCoreApplication::processEvents();
    // The pane docked below the editors across the window: its own title bar (the title, then
    // the Window Position and Close buttons at its right end) above the message it holds.
    EXPECT_FALSE(dock->isFloating());
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    EXPECT_GE(dock->geometry().top(), window->centralWidget()->geometry().bottom());
    EXPECT_GE(dock->width(), window->width() - 8);
    EXPECT_TRUE(titleBar()->isVisible());
    for (QToolButton* button : {titleBar()->positionButton(), titleBar()->closeButton()}) {
        EXPECT_TRUE(button->isVisible());
        EXPECT_GT(button->x(), titleBar()->width() / 2);
        EXPECT_TRUE(titleBar()->rect().contains(button->geometry()));
    }
    EXPECT_LT(titleBar()->positionButton()->x(), titleBar()->closeButton()->x());
    // The dock draws its title on the bar, left of the buttons: text there in the picture.
    EXPECT_EQ(dock->windowTitle(), QString("Diagnostic"));
    const QImage picture = window->grab().toImage();
    const QRect bar(titleBar()->mapTo(window.get(), QPoint(0, 0)),
                    QSize(titleBar()->positionButton()->x(), titleBar()->height()));
    int dark = 0;
    for (int x = bar.left(); x <= bar.right(); ++x)
        for (int y = bar.top(); y <= bar.bottom(); ++y)
            if (qGray(picture.pixel(x, y)) < 100) ++dark;
    EXPECT_GT(dark, 40) << "no title on the bar";
    EXPECT_TRUE(content->isVisible());
    EXPECT_LE(titleBar()->mapTo(dock, QPoint(0, titleBar()->height())).y(), content->mapTo(dock, QPoint(0, 0)).y());
    EXPECT_EQ(content->toPlainText(), QString("C0285I: Global checking abstract syntax."));
    EXPECT_TRUE(content->viewport()->rect().contains(content->cursorRect(QTextCursor(content->document()))));
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "dock-widget", &error)) << error.toStdString();
}

}  // namespace
