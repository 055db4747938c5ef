#include <memory>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/splitter.h"
#include "ide/app/testing/test_support.h"

namespace {

// A vertical splitter 300 pixels high (handle 12) over two panes, as the value editor has it.
struct ApplicationFirst {
    ApplicationFirst() { quilletTest::ensureApplication(); }
};

struct SplitterFixture : ApplicationFirst {
    std::unique_ptr<Splitter> splitter;
    QLabel* top = new QLabel("values");
    QLabel* bottom = new QLabel("details");

    SplitterFixture() {
        splitter = std::make_unique<Splitter>(Qt::Vertical);
        splitter->addWidget(top);
        splitter->addWidget(bottom);
        top->setMinimumHeight(0);
        bottom->setMinimumHeight(0);
        splitter->resize(200, 300);
        splitter->show();
        QCoreApplication::processEvents();
    }
    SplitterHandle* handle() const { return static_cast<SplitterHandle*>(splitter->handle(1)); }
};

TEST(SplitterTest, HandlesCarryTheCollapseButton) {
    SplitterFixture f;
    EXPECT_EQ(f.splitter->handleWidth(), 12);
    ASSERT_NE(f.handle(), nullptr);
    EXPECT_EQ(f.handle()->button()->maximumWidth(), 70);
    EXPECT_EQ(f.handle()->button()->minimumHeight(), 10);
    EXPECT_EQ(f.handle()->minimumHeight(), 12);
    EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinDown);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(f.splitter.get(), "value-editor-splitter", &error)) << error.toStdString();

    Splitter sideBySide(Qt::Horizontal);
    sideBySide.addWidget(new QLabel("left"));
    sideBySide.addWidget(new QLabel("right"));
    auto* handle = static_cast<SplitterHandle*>(sideBySide.handle(1));
    EXPECT_EQ(handle->button()->minimumHeight(), 68);
    EXPECT_EQ(handle->minimumWidth(), 12);
}

TEST(SplitterTest, ExpandAfterCollapseRestoresTheExactSizes) {
    SplitterFixture f;
    f.splitter->setSizes({203, 85});
    const QList<int> before = f.splitter->sizes();
    ASSERT_EQ(before, (QList<int>{203, 85}));
    f.splitter->collapse(1);
    EXPECT_EQ(f.splitter->sizes(), (QList<int>{288, 0}));
    EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinUp);
    f.splitter->expand(1);
    EXPECT_EQ(f.splitter->sizes(), before);
    EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinDown);
}

TEST(SplitterTest, ButtonAndDoubleClickCollapseAndExpand) {
    SplitterFixture f;
    f.splitter->setSizes({150, 138});
    QTest::mouseClick(f.handle()->button(), Qt::LeftButton);
    EXPECT_EQ(f.splitter->sizes()[1], 0);
    EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinUp);
    QTest::mouseClick(f.handle()->button(), Qt::LeftButton);
    EXPECT_EQ(f.splitter->sizes(), (QList<int>{150, 138}));

    QMouseEvent twice(QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.handle(), &twice);
    EXPECT_EQ(f.splitter->sizes()[1], 0);
    QApplication::sendEvent(f.handle(), &twice);
    EXPECT_EQ(f.splitter->sizes(), (QList<int>{150, 138}));
}

TEST(SplitterTest, ExpandWithNothingSavedOpensThePaneNearTheFarEnd) {
    struct Row {
        const char* what;
        int minimumHeight;
        QList<int> sizes;
    };
    // The handle's far end is 288 (300 - 12); it goes to 288 - max(20, minimum) - 1.
    const Row rows[] = {
        {"no minimum", 0, {267, 21}},
        {"minimum 50", 50, {237, 51}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        SplitterFixture f;
        f.bottom->setMinimumHeight(row.minimumHeight);
        f.splitter->setSizes({288, 0});
        ASSERT_TRUE(f.splitter->savedState().isEmpty());
        ASSERT_EQ(f.splitter->sizes()[1], 0);
        f.splitter->expand(1);
        EXPECT_EQ(f.splitter->sizes(), row.sizes);
        EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinDown);
    }
}

TEST(SplitterTest, CollapseOnAnEmptyRangeDoesNothing) {
    SplitterFixture f;
    f.splitter->setChildrenCollapsible(false);
    f.top->setFixedHeight(150);
    f.bottom->setFixedHeight(138);
    QCoreApplication::processEvents();
    const QList<int> before = f.splitter->sizes();
    int min = 0;
    int max = 0;
    f.splitter->getRange(1, &min, &max);
    ASSERT_EQ(min, max);
    f.splitter->collapse(1);
    EXPECT_EQ(f.splitter->sizes(), before);
    EXPECT_TRUE(f.splitter->savedState().isEmpty());
    EXPECT_EQ(f.handle()->button()->arrow(), QStyle::PE_IndicatorSpinDown);
}

}  // namespace
