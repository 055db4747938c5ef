#include "ide/app/window/dock_widget.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleOptionDockWidget>
#include <QStylePainter>

#include <algorithm>

#include "ide/app/window/custom_main_window.h"
#include "ide/app/window/special_view.h"

DockWidgetTitleButton::DockWidgetTitleButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
}

// Twice the style's title-button margin, plus the icon drawn at the small icon size.
QSize DockWidgetTitleButton::sizeHint() const {
    ensurePolished();
    int side = 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleBarButtonMargin, nullptr, this);
    if (!icon().isNull()) {
        const int iconSide = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        const QSize actual = icon().actualSize(QSize(iconSide, iconSide));
        side += std::max(actual.width(), actual.height());
    }
    return QSize(side, side);
}

QSize DockWidgetTitleButton::minimumSizeHint() const { return sizeHint(); }

TitleBarWidget::TitleBarWidget(DockWidget* dock)
    : QWidget(dock),
      titleLabel(new QLabel(this)),
      positionButton_(new DockWidgetTitleButton(this)),
      closeButton_(new DockWidgetTitleButton(this)),
      layout_(new QHBoxLayout(this)),
      dock(dock) {
    setFocusPolicy(Qt::ClickFocus);
    layout_->setContentsMargins(4, 4, 4, 4);
    layout_->setSpacing(2);
    layout_->addWidget(titleLabel);
    layout_->addWidget(positionButton_);
    layout_->addWidget(closeButton_);

    QStyleOptionDockWidget option;
    option.initFrom(dock);
    option.title = dock->windowTitle();
    positionButton_->setToolTip(tr("Window Position"));
    positionButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton, &option, dock));
    closeButton_->setToolTip(tr("Close"));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_DockWidgetCloseButton, &option, dock));
    positionButton_->setFixedSize(18, 18);
    closeButton_->setFixedSize(18, 18);

    connect(closeButton_, &QToolButton::clicked, dock, &DockWidget::onCloseButtonClicked);
    connect(positionButton_, &QToolButton::clicked, this, &TitleBarWidget::onWindowPositionButtonClicked);
}

void TitleBarWidget::onWindowPositionButtonClicked() {
    dock->showDockingMenu(mapTo(dock, positionButton_->geometry().bottomLeft()));
}

QSize TitleBarWidget::sizeHint() const { return minimumSizeHint(); }

// Built from the widgets' set minimums (the buttons have a fixed size), so the title bar is as
// small as its buttons allow; turned on its side for a vertical title bar.
QSize TitleBarWidget::minimumSizeHint() const {
    const QMargins margins = layout_->contentsMargins();
    const int gaps = (layout_->count() - 1) * layout_->spacing();
    const int width = gaps + closeButton_->minimumWidth() + positionButton_->minimumWidth() +
                      titleLabel->minimumWidth() + margins.left() + margins.right();
    const int height = std::max({closeButton_->minimumHeight(), positionButton_->minimumHeight(),
                                 titleLabel->minimumHeight()}) +
                       margins.top() + margins.bottom();
    if (dock->features() & QDockWidget::DockWidgetVerticalTitleBar)
        return QSize(height, width);
    return QSize(width, height);
}

DockWidget::DockWidget(const QString& title, CustomMainWindow* mainWindow, Qt::WindowFlags flags)
    : QDockWidget(title, mainWindow, flags), mainWindow(mainWindow) {
    auto* titleBar = new TitleBarWidget(this);
    setTitleBarWidget(titleBar);
    titleBar->installEventFilter(this);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &DockWidget::onCustomContextMenuRequested);
}

void DockWidget::setSpecialView(SpecialView* view) {
    specialView_ = view;
    setWidget(view != nullptr ? view->widget : nullptr);
}

void DockWidget::setDockable(bool value) {
    if (value == dockable)
        return;
    dockable = value;
    if (!dockable) {
        savedAreas = allowedAreas();
        setAllowedAreas(Qt::NoDockWidgetArea);
    } else {
        setAllowedAreas(savedAreas);
    }
}

void DockWidget::onCustomContextMenuRequested(const QPoint& pos) { showDockingMenu(pos); }

void DockWidget::onCloseButtonClicked() {
    if (specialView_ != nullptr && specialView_->toggleAction != nullptr)
        specialView_->toggleAction->toggle();
}

void DockWidget::showDockingMenu(const QPoint& pos) {
    if (mainWindow == nullptr)
        return;
    QMenu menu(tr("Docking Menu"), this);
    menu.addActions(mainWindow->windowPositionActions(static_cast<QDockWidget*>(this)));
    menu.exec(mapToGlobal(pos));
}

bool DockWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched != titleBarWidget())
        return QDockWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (widget() != nullptr)
            widget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick && !dockable &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        return true;
    return QDockWidget::eventFilter(watched, event);
}

void DockWidget::closeEvent(QCloseEvent* event) {
    QAction* toggle = specialView_ != nullptr ? specialView_->toggleAction : nullptr;
    if (toggle != nullptr && toggle->isChecked() && mainWindow != nullptr && mainWindow->isVisible()) {
        event->ignore();
        toggle->toggle();
        return;
    }
    QDockWidget::closeEvent(event);
}

void DockWidget::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    if (isFloating()) {
        QStyleOptionFrame frame;
        frame.initFrom(this);
        painter.drawPrimitive(QStyle::PE_FrameDockWidget, frame);
    }
    QStyleOptionDockWidget title;
    initStyleOption(&title);
    painter.drawControl(QStyle::CE_DockWidgetTitle, title);
}
