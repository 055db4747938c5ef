#include "ide/app/window/custom_main_window.h"

#include <QAction>
#include <QDataStream>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QTabBar>

#include "ide/app/application_settings.h"

bool FocusInSignaller::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched->isWidgetType())
        Q_EMIT focused(static_cast<QWidget*>(watched));
    return false;
}

CustomMainWindow::CustomMainWindow(ApplicationSettings* settings)
    : QMainWindow(nullptr),
      settings_(settings),
      centralTabWidget_(nullptr),
      focusSignaller_(new FocusInSignaller(this)),
      modeGroup_(new QActionGroup(this)),
      floatingAction_(new QAction(tr("Floating"), this)),
      dockableAction_(new QAction(tr("Dockable"), this)),
      tabbedDocumentAction_(new QAction(tr("Tabbed Document"), this)),
      hideAction_(new QAction(tr("Hide"), this)) {
    for (QAction* action : {floatingAction_, dockableAction_, tabbedDocumentAction_}) {
        action->setCheckable(true);
        modeGroup_->addAction(action);
    }
    modeGroup_->setExclusive(true);
    setModeActionsConnected(true);
    connect(hideAction_, &QAction::triggered, this, &CustomMainWindow::makeHidden);
    if (settings_ == nullptr)  // no store handed over: the user's own
        settings_ = new ApplicationSettings(this);
    centralTabWidget_ = new CentralTabWidget(this);
    setCentralWidget(centralTabWidget_);
}

CustomMainWindow::~CustomMainWindow() { qDeleteAll(views_); }

void CustomMainWindow::setModeActionsConnected(bool connected) {
    if (connected) {
        connect(floatingAction_, &QAction::toggled, this, &CustomMainWindow::makeFloating);
        connect(dockableAction_, &QAction::toggled, this, &CustomMainWindow::makeDockable);
        connect(tabbedDocumentAction_, &QAction::toggled, this, &CustomMainWindow::makeTabbedDocument);
    } else {
        disconnect(floatingAction_, &QAction::toggled, this, &CustomMainWindow::makeFloating);
        disconnect(dockableAction_, &QAction::toggled, this, &CustomMainWindow::makeDockable);
        disconnect(tabbedDocumentAction_, &QAction::toggled, this, &CustomMainWindow::makeTabbedDocument);
    }
}

void CustomMainWindow::addSpecialView(SpecialView* view) {
    if (view == nullptr || view->widget == nullptr || views_.contains(view))
        return;
    QWidget* widget = view->widget;
    auto* dock = new DockWidget(widget->windowTitle(), this);
    dock->setObjectName(widget->objectName());
    dock->setAllowedAreas(view->allowedAreas);
    addDockWidget(view->initialArea, dock);
    view->dock = dock;
    dock->setSpecialView(view);

    dockMap_.insert(dock, view);
    views_.append(view);
    widget->installEventFilter(focusSignaller_);
    if (view->mode != TabbedDocument)
        connect(dock, &QDockWidget::topLevelChanged, this, &CustomMainWindow::onTopLevelChanged);

    auto* toggle = new QAction(widget->windowTitle(), this);
    toggle->setCheckable(true);
    toggle->setChecked(true);
    toggle->setData(QVariant::fromValue(view));
    view->toggleAction = toggle;
    connect(toggle, &QAction::toggled, this, &CustomMainWindow::onToggleSpecialViewActionToggled);
    if (!view->temporary) {
        toggleTable_.insert(view, toggle);
        hasPersistentViews_ = true;
    }

    switch (view->mode) {
    case Floating:
        dock->setDockable(false);
        dock->setFloating(true);
        break;
    case TabbedDocument:
        insertAsTab(view);
        break;
    default:
        break;
    }
}

void CustomMainWindow::insertAsTab(SpecialView* view) {
    if (centralTabWidget_->indexOf(view->widget) < 0)
        centralTabWidget_->insertTab(0, view->widget, view->widget->objectName(), -1);
    view->dock->hide();
}

void CustomMainWindow::takeOutOfTabs(SpecialView* view) {
    centralTabWidget_->removeTab(view->widget);
    view->dock->setWidget(view->widget);
}

void CustomMainWindow::setSpecialViewMode(SpecialView* view, int mode) {
    if (view == nullptr || !views_.contains(view) || view->dock == nullptr)
        return;
    DockWidget* dock = view->dock;
    const bool wasTab = view->mode == TabbedDocument;
    switch (mode) {
    case TabbedDocument:
        if (!dock->isHidden())
            dock->hide();
        if (dock->isDockable())
            dock->setDockable(false);
        if (dock->isFloating())
            dock->setFloating(false);
        insertAsTab(view);
        view->mode = TabbedDocument;
        return;
    case Floating:
        if (wasTab)
            takeOutOfTabs(view);
        if (dock->isDockable())
            dock->setDockable(false);
        if (!dock->isFloating())
            dock->setFloating(true);
        if (dock->isHidden())
            dock->show();
        view->mode = Floating;
        break;
    case Dockable:
        if (wasTab)
            takeOutOfTabs(view);
        if (dock->isFloating())
            dock->setFloating(false);
        if (!dock->isDockable())
            dock->setDockable(true);
        if (dock->isHidden())
            dock->show();
        if (wasTab) {
            const QList<QDockWidget*> tabified = tabifiedDockWidgets(dock);
            if (!tabified.isEmpty())
                tabifyDockWidget(tabified.first(), dock);
        }
        view->mode = Dockable;
        break;
    default:
        return;
    }
    // The dock is shown now: the view is no longer hidden, and its action says so.
    if (view->hidden) {
        view->hidden = false;
        const bool blocked = view->toggleAction->blockSignals(true);
        view->toggleAction->setChecked(true);
        view->toggleAction->blockSignals(blocked);
    }
}

void CustomMainWindow::raiseTabsTitled(const QString& title) {
    for (QTabBar* bar : findChildren<QTabBar*>()) {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i) == title) {
                bar->setCurrentIndex(i);
                break;
            }
        }
    }
}

void CustomMainWindow::showSpecialView(SpecialView* view, bool show) {
    if (view == nullptr || view->dock == nullptr)
        return;
    if (view->mode == TabbedDocument) {
        if (show) {
            if (view->hidden)
                insertAsTab(view);
            centralTabWidget_->setCurrentWidget(view->widget);
        } else if (!view->hidden) {
            centralTabWidget_->removeTab(view->widget);
        }
    } else if (show) {
        view->dock->show();
        raiseTabsTitled(view->widget->windowTitle());
    } else if (!view->hidden) {
        view->dock->hide();
    }
    view->hidden = !show;
    if (view->toggleAction != nullptr && view->toggleAction->isChecked() != show) {
        const bool blocked = view->toggleAction->blockSignals(true);
        view->toggleAction->setChecked(show);
        view->toggleAction->blockSignals(blocked);
    }
}

SpecialView* CustomMainWindow::specialViewOf(QWidget* widget) const {
    for (SpecialView* view : views_)
        if (view->widget == widget)
            return view;
    return nullptr;
}

QDockWidget* CustomMainWindow::dockOf(SpecialView* view) const { return dockMap_.key(view, nullptr); }

QList<QAction*> CustomMainWindow::windowPositionActions(SpecialView* view) {
    QList<QAction*> actions;
    if (view == nullptr)
        return actions;
    currentView_ = view;
    setModeActionsConnected(false);
    QAction* current = view->mode == Floating ? floatingAction_
                       : view->mode == TabbedDocument ? tabbedDocumentAction_ : dockableAction_;
    current->setChecked(true);
    setModeActionsConnected(true);
    if (view->allowedAreas != Qt::NoDockWidgetArea)
        actions << floatingAction_ << dockableAction_;
    actions << tabbedDocumentAction_ << hideAction_;
    return actions;
}

QList<QAction*> CustomMainWindow::windowPositionActions(QDockWidget* dock) {
    return windowPositionActions(dockMap_.value(dock, nullptr));
}

QList<QAction*> CustomMainWindow::windowPositionActions(QWidget* widget) {
    SpecialView* view = specialViewOf(widget);
    return view != nullptr ? windowPositionActions(view) : QList<QAction*>();
}

void CustomMainWindow::makeFloating(bool checked) {
    if (!checked || currentView_ == nullptr)
        return;
    setSpecialViewMode(currentView_, Floating);
    currentView_ = nullptr;
}

void CustomMainWindow::makeDockable(bool checked) {
    if (!checked || currentView_ == nullptr)
        return;
    setSpecialViewMode(currentView_, Dockable);
    currentView_ = nullptr;
}

void CustomMainWindow::makeTabbedDocument(bool checked) {
    if (!checked || currentView_ == nullptr)
        return;
    setSpecialViewMode(currentView_, TabbedDocument);
    currentView_ = nullptr;
}

void CustomMainWindow::makeHidden() {
    if (currentView_ == nullptr)
        return;
    SpecialView* view = currentView_;
    currentView_ = nullptr;
    if (view->toggleAction != nullptr)
        view->toggleAction->toggle();
}

void CustomMainWindow::onToggleSpecialViewActionToggled() {
    auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    auto* view = action->data().value<SpecialView*>();
    if (view == nullptr || !views_.contains(view))
        return;
    currentView_ = view;
    showSpecialView(view, view->hidden);
}

void CustomMainWindow::onTopLevelChanged(bool topLevel) {
    auto* dock = qobject_cast<QDockWidget*>(sender());
    if (topLevel || dock == nullptr)
        return;
    const QList<QDockWidget*> tabified = tabifiedDockWidgets(dock);
    if (!tabified.isEmpty())
        tabifyDockWidget(tabified.first(), dock);
}

void CustomMainWindow::onWindowMenuActionTriggered(QAction* action) {
    if (action == nullptr)
        return;
    if (auto* page = qobject_cast<QWidget*>(action->parent()))
        centralTabWidget_->setCurrentWidget(page);
}

void CustomMainWindow::updateSpecialViewTitle() {
    auto* widget = qobject_cast<QWidget*>(sender());
    SpecialView* view = specialViewOf(widget);
    if (view == nullptr || view->dock == nullptr)
        return;
    view->dock->setObjectName(widget->objectName());
    view->dock->setWindowTitle(widget->windowTitle());
}

QList<QAction*> CustomMainWindow::toggleActions() const {
    QList<QAction*> actions;
    for (SpecialView* view : views_)
        if (QAction* action = toggleTable_.value(view, nullptr))
            actions << action;
    return actions;
}

QMenu* CustomMainWindow::createPopupMenu() {
    auto* menu = new QMenu;
    menu->addActions(toggleActions());
    return menu;
}

void CustomMainWindow::saveLayout() {
    QByteArray records;
    {
        QDataStream stream(&records, QIODevice::WriteOnly);
        qint32 count = 0;
        for (SpecialView* view : views_)
            if (!view->temporary)
                ++count;
        stream << count;
        for (SpecialView* view : views_) {
            if (!view->temporary) {
                stream << view->widget->objectName() << qint32(view->mode) << view->hidden;
                continue;
            }
            // A pane made on demand is not part of the layout: its dock goes before the state
            // is taken, so that the next start does not find an empty dock of that name.
            if (view->dock == nullptr)
                continue;
            DockWidget* dock = view->dock;
            removeDockWidget(dock);
            dockMap_.remove(dock);
            QPointer<QWidget> widget = view->widget;
            view->dock = nullptr;
            delete dock;
            view->widget = widget.data();
        }
    }
    settings_->setSpecialViews(records);
    settings_->setMainWindowGeometry(saveGeometry());
    settings_->setMainWindowState(saveState(1));
}

bool CustomMainWindow::restoreLayout() {
    if (settings_->mainWindowState0().isEmpty()) {
        settings_->setMainWindowState0(saveState(0));
        const QRect area = screen() != nullptr ? screen()->geometry() : QRect(0, 0, 800, 600);
        resize(int(area.width() * 0.75), int(area.height() * 0.75));
        move(area.x() + int(area.width() * (0.25 * 0.5)), area.y() + int(area.height() * (0.25 * 0.5)));
        settings_->setMainWindowGeometry0(saveGeometry());
    }
    if (!restoreGeometry(settings_->mainWindowGeometry()))
        return false;
    if (!restoreState(settings_->mainWindowState(), 1))
        return false;

    const QByteArray records = settings_->specialViews();
    QDataStream stream(records);
    qint32 count = 0;
    stream >> count;
    for (qint32 i = 0; i < count; ++i) {
        QString name;
        qint32 mode = 0;
        bool hidden = false;
        stream >> name >> mode >> hidden;
        if (name.isEmpty())
            return false;
        for (SpecialView* view : views_) {
            if (view->widget == nullptr || view->widget->objectName() != name)
                continue;
            if (view->mode != mode)
                setSpecialViewMode(view, mode);
            if (view->hidden != hidden && view->toggleAction != nullptr)
                view->toggleAction->toggle();
            // The record decides: a pane it keeps shown is shown, whatever the window state
            // says of its dock (a floating pane closed by its own window was saved hidden there).
            if (!view->hidden && view->mode != TabbedDocument && view->dock != nullptr && view->dock->isHidden())
                view->dock->show();
            break;
        }
    }
    return true;
}

void CustomMainWindow::resetLayout() {
    for (SpecialView* view : views_) {
        QAction* action = toggleTable_.value(view, nullptr);
        if (action != nullptr && !action->isChecked() && action->isEnabled())
            action->trigger();
    }
    for (SpecialView* view : views_) {
        if (view->allowedAreas == Qt::NoDockWidgetArea)
            continue;
        if (view->mode == TabbedDocument) {
            setSpecialViewMode(view, Dockable);
        } else if (view->temporary) {
            if (view->mode == Floating)
                setSpecialViewMode(view, Dockable);
            else if (view->dock != nullptr && view->dock->isFloating())
                view->dock->setFloating(false);
        }
    }
    restoreGeometry(settings_->mainWindowGeometry0());
    restoreState(settings_->mainWindowState0(), 0);
}
