#include "ide/app/window/central_tab_widget.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyleOptionTabWidgetFrame>

#include <algorithm>

#include "ide/app/main_window_services.h"
#include "ide/app/override_cursor.h"

// The resources of a static library are registered by hand; this must run outside any namespace.
static void initTabAreaResources() { Q_INIT_RESOURCE(tab_area); }

namespace {

const char* const kWindowActionProperty = "activateQActionPtr";

// The window action stored on a page, null when it has none yet.
QAction* windowActionOf(const QWidget* page) {
    return qobject_cast<QAction*>(page->property(kWindowActionProperty).value<QObject*>());
}

// Where the left button went down on a tab bar, for the drag threshold; one for all tab areas.
QPoint& pressPosition() {
    static QPoint position;
    return position;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TabCloseButton

TabCloseButton::TabCloseButton(QTabBar* tabBar) : QToolButton(tabBar) {
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setToolTip(tr("Close Tab"));
    setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, nullptr, tabBar));
    resize(sizeHint());
}

// The style's close-indicator size for the tab bar.
QSize TabCloseButton::sizeHint() const {
    ensurePolished();
    const QWidget* bar = parentWidget();
    return QSize(style()->pixelMetric(QStyle::PM_TabCloseIndicatorWidth, nullptr, bar),
                 style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, bar));
}

QSize TabCloseButton::minimumSizeHint() const { return sizeHint(); }

// ---------------------------------------------------------------------------------------------
// TabGroup

TabGroup::CornerWidget::CornerWidget(TabGroup* group)
    : QWidget(group),
      layout_(new QHBoxLayout(this)),
      activeFilesButton_(new QToolButton(this)),
      closeButton_(new QToolButton(this)) {
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(2);
    layout_->addWidget(activeFilesButton_);
    layout_->addWidget(closeButton_);
    QStyleOptionTabWidgetFrame option;
    option.initFrom(group);
    activeFilesButton_->setAutoRaise(true);
    activeFilesButton_->setToolTip(TabGroup::tr("Active Files"));
    activeFilesButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarUnshadeButton, &option, group));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(TabGroup::tr("Close"));
    closeButton_->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton, &option, group));
}

// The two buttons side by side; the height follows the buttons' preferred widths, which keeps
// the corner square to the tab bar.
QSize TabGroup::CornerWidget::sizeHint() const {
    const QMargins m = layout_->contentsMargins();
    const int gaps = (layout_->count() - 1) * layout_->spacing();
    const int first = activeFilesButton_->sizeHint().width();
    const int second = closeButton_->sizeHint().width();
    return QSize(first + gaps + second + m.left() + m.right(), std::max(first, second) + m.top() + m.bottom());
}

QSize TabGroup::CornerWidget::minimumSizeHint() const {
    const QMargins m = layout_->contentsMargins();
    const int gaps = (layout_->count() - 1) * layout_->spacing();
    return QSize(activeFilesButton_->minimumWidth() + closeButton_->minimumWidth() + gaps + m.left() + m.right(),
                 std::max(activeFilesButton_->minimumHeight(), closeButton_->minimumHeight()) + m.top() + m.bottom());
}

TabGroup::TabGroup(QWidget* parent) : QTabWidget(parent), corner_(new CornerWidget(this)) {
    setCornerWidget(corner_, Qt::TopRightCorner);
    connect(corner_->activeFilesButton(), &QToolButton::clicked, this, &TabGroup::showActiveFilesMenu);
    connect(corner_->closeButton(), &QToolButton::clicked, this, &TabGroup::onCloseButtonClicked);
    connect(this, &QTabWidget::currentChanged, this, &TabGroup::onCurrentIndexChanged);
    tabBar()->setMouseTracking(true);
    tabBar()->installEventFilter(this);
    setIconSize(QSize(13, 13));
}

// The pages go with the group; they must not make it react to their own removal.
TabGroup::~TabGroup() { blockSignals(true); }

EditorAreaHost* TabGroup::host() const {
    auto* area = qobject_cast<CentralTabWidget*>(parentWidget());
    return area != nullptr ? area->host() : nullptr;
}

int TabGroup::insertTab(int index, QWidget* page, const QString& label) {
    const int at = QTabWidget::insertTab(index, page, label);
    if (at < 0)
        return -1;
    auto* button = new TabCloseButton(tabBar());
    connect(button, &QToolButton::clicked, this, &TabGroup::onCloseButtonClicked);
    tabBar()->setTabButton(at, QTabBar::RightSide, button);
    EditorAreaHost* pages = host();
    if (pages != nullptr && pages->isDocumentView(page))
        updateTab(page);
    else
        setTabToolTip(at, label);
    setCurrentIndex(at);
    return at;
}

void TabGroup::updateTab(QWidget* page) {
    const int at = indexOf(page);
    EditorAreaHost* pages = host();
    DocumentTabState state;
    if (at < 0 || pages == nullptr || !pages->documentTabState(page, &state))
        return;
    setTabToolTip(at, state.readOnly ? state.filePath + tr(" [Read only]") : state.filePath);
    setTabText(at, state.modified ? state.fileName + "*" : state.fileName);
    setTabIcon(at, state.readOnly ? QIcon(":/images/images/lock.png") : QIcon());
}

void TabGroup::focusCurrentWidget() {
    QWidget* page = currentWidget();
    if (page != nullptr && !page->hasFocus())
        page->setFocus(Qt::OtherFocusReason);
}

// Shows the close buttons of tabs `first` and `second` (-1: none) and hides every other one.
void TabGroup::showOnlyCloseButtons(int first, int second) {
    for (int tab = 0; tab < count(); ++tab) {
        QWidget* button = tabBar()->tabButton(tab, QTabBar::RightSide);
        if (button == nullptr)
            continue;
        const bool visible = tab == first || tab == second;
        if (visible && button->isHidden())
            button->show();
        else if (!visible && !button->isHidden())
            button->hide();
    }
}

void TabGroup::onCurrentIndexChanged(int index) {
    if (count() == 0) {
        // The last tab has left: the group goes, and the splitter closes the gap.
        setParent(nullptr);
        deleteLater();
        return;
    }
    if (index < 0)
        return;
    showOnlyCloseButtons(index, index);
    focusCurrentWidget();
}

void TabGroup::onCloseButtonClicked() {
    QObject* button = sender();
    QWidget* page = nullptr;
    if (button == corner_->closeButton()) {
        page = currentWidget();
    } else {
        for (int tab = 0; tab < count() && page == nullptr; ++tab)
            if (tabBar()->tabButton(tab, QTabBar::RightSide) == button)
                page = widget(tab);
    }
    if (page != nullptr)
        Q_EMIT tabAboutToClose(page);
}

void TabGroup::showActiveFilesMenu() {
    QMenu menu(tr("Active Files"), this);
    for (int tab = 0; tab < count(); ++tab)
        if (QAction* action = windowActionOf(widget(tab)))
            menu.addAction(action);
    QToolButton* button = corner_->activeFilesButton();
    QAction* chosen = menu.exec(button->mapToGlobal(QPoint(0, button->height())));
    if (chosen == nullptr)
        return;
    auto* page = qobject_cast<QWidget*>(chosen->parent());
    if (page != nullptr && indexOf(page) >= 0)
        setCurrentWidget(page);
}

bool TabGroup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == tabBar()) {
        if (event->type() == QEvent::MouseMove) {
            const int hovered = tabBar()->tabAt(static_cast<QMouseEvent*>(event)->pos());
            if (hovered >= 0) {
                showOnlyCloseButtons(hovered, currentIndex());
                return true;
            }
        } else if (event->type() == QEvent::Leave) {
            showOnlyCloseButtons(currentIndex(), -1);
            return true;
        }
    }
    return QTabWidget::eventFilter(watched, event);
}

// A press with another button than the left one (the tab bar ignores those) makes the tab under
// the pointer current, so that a context menu acts on the tab it was opened on.
void TabGroup::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        const int tab = tabBar()->tabAt(tabBar()->mapFrom(this, event->pos()));
        if (tab >= 0) {
            setCurrentIndex(tab);
            widget(tab)->setFocus(Qt::OtherFocusReason);
        }
    }
    QTabWidget::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// CentralTabWidget

const char* const CentralTabWidget::kTabMimeType = "Quillet document tab";

CentralTabWidget::CentralTabWidget(QWidget* parent)
    : QSplitter(parent), windowActions_(this), groupActions_(this) {
    initTabAreaResources();
    setChildrenCollapsible(false);
    groupActions_.setExclusive(false);
    for (const QString& text : {tr("New Horizontal Tab Group"), tr("New Vertical Tab Group"),
                                tr("Move to Next Tab Group"), tr("Move to Previous Tab Group")})
        groupActions_.addAction(new QAction(text, this));
    connect(&groupActions_, &QActionGroup::triggered, this, &CentralTabWidget::onTabMoveAction);
    qApp->installEventFilter(this);
}

CentralTabWidget::~CentralTabWidget() {
    qApp->removeEventFilter(this);
    blockSignals(true);
}

bool CentralTabWidget::isOwnGroup(const QObject* object) const {
    return object != nullptr && object->parent() == this && qobject_cast<const TabGroup*>(object) != nullptr;
}

int CentralTabWidget::groupCount() const { return QSplitter::count(); }

TabGroup* CentralTabWidget::group(int index) const { return qobject_cast<TabGroup*>(QSplitter::widget(index)); }

int CentralTabWidget::count() const {
    int pages = 0;
    for (int g = 0; g < groupCount(); ++g)
        pages += group(g)->count();
    return pages;
}

TabGroup* CentralTabWidget::currentGroup() const {
    const int groups = groupCount();
    if (groups == 0)
        return nullptr;
    if (groups == 1)
        return group(0);
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != this; w = w->parentWidget())
        if (isOwnGroup(w))
            return static_cast<TabGroup*>(w);
    return group(0);
}

QWidget* CentralTabWidget::currentWidget() const {
    TabGroup* current = currentGroup();
    return current != nullptr ? current->currentWidget() : nullptr;
}

QString CentralTabWidget::currentTabText() const {
    TabGroup* current = currentGroup();
    if (current == nullptr || current->currentIndex() < 0)
        return QString();
    return current->tabText(current->currentIndex());
}

int CentralTabWidget::indexOf(QWidget* page) const {
    int base = 0;
    for (int g = 0; g < groupCount(); ++g) {
        const int local = group(g)->indexOf(page);
        if (local >= 0)
            return base + local;
        base += group(g)->count();
    }
    return -1;
}

QWidget* CentralTabWidget::widget(int globalIndex) const {
    if (globalIndex < 0)
        return nullptr;
    for (int g = 0; g < groupCount(); ++g) {
        if (globalIndex < group(g)->count())
            return group(g)->widget(globalIndex);
        globalIndex -= group(g)->count();
    }
    return nullptr;
}

TabGroup* CentralTabWidget::groupOf(QWidget* page, int* localIndex) const {
    if (page == nullptr)
        return nullptr;
    for (int g = 0; g < groupCount(); ++g) {
        const int local = group(g)->indexOf(page);
        if (local >= 0) {
            if (localIndex != nullptr)
                *localIndex = local;
            return group(g);
        }
    }
    return nullptr;
}

int CentralTabWidget::indexOfGroupContaining(QWidget* page) const {
    TabGroup* holder = groupOf(page);
    return holder != nullptr ? QSplitter::indexOf(holder) : -1;
}

int CentralTabWidget::insertTab(int index, QWidget* page, const QString& label, int groupIndex) {
    if (page == nullptr)
        return -1;
    if (groupCount() == 0)
        addGroup(0, nullptr);

    TabGroup* target = nullptr;
    int local = -1;
    if (index < 0 && groupIndex < 0) {
        target = currentGroup();
        local = target != nullptr ? target->count() : -1;
    } else if (index < 0) {
        target = groupIndex >= groupCount() ? addGroup(-1, nullptr) : group(groupIndex);
        local = 0;
    } else {
        int base = 0;
        for (int g = 0; g < groupCount() && target == nullptr; ++g) {
            if (index < base + group(g)->count()) {
                target = group(g);
                local = index - base;
            }
            base += group(g)->count();
        }
        if (target == nullptr) {
            target = group(groupCount() - 1);
            local = index - (base - target->count());
        }
    }
    if (target == nullptr || target->indexOf(page) >= 0 || target->insertTab(local, page, label) < 0)
        return -1;

    QAction* action = windowActionOf(page);
    if (action == nullptr) {
        action = new QAction(label, page);
        action->setCheckable(true);
        page->setProperty(kWindowActionProperty, QVariant::fromValue<QObject*>(action));
    }
    if (QAction* checked = windowActions_.checkedAction())
        checked->setChecked(false);
    windowActions_.addAction(action);
    action->setChecked(true);
    page->setAcceptDrops(true);
    return indexOf(page);
}

int CentralTabWidget::insertEditor(int index, QWidget* editor, const QString& tabText, int groupIndex) {
    if (editor == nullptr)
        return -1;
    TabGroup* holder = groupOf(editor);
    if (holder == nullptr)
        return insertTab(-1, editor, tabText, groupIndex < 0 ? 0 : groupIndex);
    TabGroup* target = groupIndex >= 0 && groupIndex < groupCount() ? group(groupIndex) : addGroup(-1, nullptr);
    if (target != holder) {
        const int at = index < 0 || index > target->count() ? target->count() : index;
        if (target->insertTab(at, editor, tabText) < 0)
            return -1;
    }
    return indexOf(editor);
}

void CentralTabWidget::activateEditor(QWidget* editor) {
    TabGroup* holder = groupOf(editor);
    if (holder == nullptr)
        return;
    holder->setCurrentWidget(editor);
}

void CentralTabWidget::removeTab(QWidget* page) {
    int local = -1;
    TabGroup* holder = groupOf(page, &local);
    if (holder == nullptr)
        return;
    holder->removeTab(local);
    QWidget* owner = MainWindowServices::instance() != nullptr ? MainWindowServices::instance()->window() : nullptr;
    if (owner == nullptr && window() != this)
        owner = window();
    page->setParent(owner);  // hides the page; the owner keeps it until it is shown or deleted
    if (QAction* action = windowActionOf(page))
        windowActions_.removeAction(action);
}

void CentralTabWidget::updateTab(QWidget* page) {
    if (TabGroup* holder = groupOf(page))
        holder->updateTab(page);
}

TabGroup* CentralTabWidget::addGroup(int index, QWidget* page) {
    auto* created = new TabGroup;
    connect(created, &QTabWidget::currentChanged, this, &CentralTabWidget::onCurrentIndexChanged);
    connect(created, &TabGroup::tabAboutToClose, this, &CentralTabWidget::tabAboutToClose);
    connect(created, &TabGroup::tabsAboutToClose, this, &CentralTabWidget::tabsAboutToClose);
    connect(created, &QTabWidget::currentChanged, this, &CentralTabWidget::currentChanged);
    const int groups = groupCount();
    insertWidget(index < 0 || index >= groups ? groups : index, created);

    if (page != nullptr) {
        QString label = QStringLiteral("FIXME: label not found");
        int local = -1;
        if (TabGroup* holder = groupOf(page, &local))
            label = holder->tabText(local);
        created->insertTab(created->count(), page, label);
    }

    const int at = QSplitter::indexOf(created);
    if (groupCount() >= 2 && at >= 0) {
        QList<int> sizes = QSplitter::sizes();
        const int neighbour = at > 0 ? at - 1 : at + 1;
        if (neighbour < sizes.size()) {
            const int mean = (sizes[at] + sizes[neighbour]) / 2;
            sizes[at] = mean;
            sizes[neighbour] = mean;
            setSizes(sizes);
        }
    }
    created->setAcceptDrops(true);
    created->tabBar()->setAcceptDrops(true);
    return created;
}

void CentralTabWidget::setCurrentWidget(QWidget* _widget) {
    TabGroup* holder = groupOf(_widget);
    if (holder == nullptr)
        return;
    holder->setCurrentWidget(_widget);
    // The page's group becomes the current group too, which follows the focus.
    holder->focusCurrentWidget();
    markCurrent(_widget);
}

// Checks the page's window action; a page that is already current in its group changes no
// group's current index, so its action would stay unchecked otherwise.
void CentralTabWidget::markCurrent(QWidget* page) {
    if (QAction* action = windowActionOf(page))
        action->setChecked(true);
}

void CentralTabWidget::goToNextTab() { goToTab(1); }

void CentralTabWidget::goToPrevTab() { goToTab(-1); }

void CentralTabWidget::goToTab(int step) {
    const int total = count();
    if (total <= 1)
        return;
    QWidget* current = currentWidget();
    const int from = indexOf(current);
    const int target = ((from < 0 ? 0 : from) + step + total) % total;
    QWidget* page = widget(target);
    if (page == nullptr || page == current)
        return;
    TabGroup* holder = groupOf(page);
    holder->setCurrentWidget(page);
    // A page that is already current in another group still has to take the focus, or the next
    // step would start from the same page again.
    holder->focusCurrentWidget();
    markCurrent(page);
}

QList<QAction*> CentralTabWidget::tabGroupActions(TabGroup* forGroup) {
    TabGroup* target = forGroup != nullptr ? forGroup : currentGroup();
    if (target == nullptr || !isOwnGroup(target))
        return {};
    contextGroup = target;
    const QList<QAction*> all = groupActions_.actions();
    const int groups = groupCount();
    const int at = QSplitter::indexOf(target);
    QList<QAction*> offered;
    if (target->count() > 1) {
        if (groups == 1 || orientation() == Qt::Vertical)
            offered << all[0];
        if (groups == 1 || orientation() == Qt::Horizontal)
            offered << all[1];
    }
    if (at < groups - 1)
        offered << all[2];
    if (at > 0)
        offered << all[3];
    return offered;
}

void CentralTabWidget::moveCurrentTab(TabGroup* from, TabGroup* to) {
    const int at = from->currentIndex();
    if (at < 0 || to == nullptr || to == from)
        return;
    QWidget* page = from->widget(at);
    const QString text = from->tabText(at);
    to->insertTab(to->count(), page, text);
}

void CentralTabWidget::onTabMoveAction(QAction* action) {
    TabGroup* source = contextGroup;
    if (source == nullptr || !isOwnGroup(source))
        return;
    const int at = QSplitter::indexOf(source);
    switch (groupActions_.actions().indexOf(action)) {
    case 0:
        setOrientation(Qt::Vertical);
        addGroup(at + 1, source->currentWidget());
        break;
    case 1:
        setOrientation(Qt::Horizontal);
        addGroup(at + 1, source->currentWidget());
        break;
    case 2:
        if (at + 1 < groupCount())
            moveCurrentTab(source, group(at + 1));
        break;
    case 3:
        if (at > 0)
            moveCurrentTab(source, group(at - 1));
        break;
    default:
        break;
    }
}

void CentralTabWidget::onCurrentIndexChanged(int) {
    auto* changed = qobject_cast<TabGroup*>(sender());
    QWidget* page = changed != nullptr && isOwnGroup(changed) ? changed->currentWidget() : currentWidget();
    if (page != nullptr)
        markCurrent(page);
}

Qt::DropAction CentralTabWidget::execDrag(QDrag* drag) { return drag->exec(Qt::MoveAction); }

bool CentralTabWidget::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType())
        return false;
    auto* target = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* press = static_cast<QMouseEvent*>(event);
        auto* bar = qobject_cast<QTabBar*>(target);
        if (bar != nullptr && isOwnGroup(bar->parent()) && press->buttons() == Qt::LeftButton) {
            dragTabBar = bar;
            pressPosition() = press->pos();
            const int tab = bar->tabAt(press->pos());
            if (tab >= 0 && tab == bar->currentIndex()) {
                auto* pressed = static_cast<TabGroup*>(bar->parent());
                pressed->focusCurrentWidget();
                markCurrent(pressed->currentWidget());
            }
        } else {
            dragTabBar = nullptr;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (dragTabBar == nullptr || target != dragTabBar || move->buttons() != Qt::LeftButton)
            break;
        if ((move->pos() - pressPosition()).manhattanLength() < 11 || (groupCount() == 1 && dragTabBar->count() == 1))
            break;
        auto* drag = new QDrag(dragTabBar);
        auto* data = new QMimeData;
        data->setData(kTabMimeType, QByteArray());
        drag->setMimeData(data);
        if (execDrag(drag) == Qt::MoveAction)
            return true;
        break;
    }
    case QEvent::KeyPress: {
        if (target->window() != window())
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::PreviousChild)) {
            goToPrevTab();
            return true;
        }
        if (key->matches(QKeySequence::NextChild)) {
            goToNextTab();
            return true;
        }
        break;
    }
    case QEvent::DragEnter:
        if (target == this || isAncestorOf(target))
            static_cast<QDragEnterEvent*>(event)->acceptProposedAction();
        break;
    case QEvent::Drop:
        if (handleDrop(target, static_cast<QDropEvent*>(event)))
            return true;
        break;
    case QEvent::ContextMenu:
        if (auto* bar = qobject_cast<QTabBar*>(target))
            if (handleTabContextMenu(bar, static_cast<QContextMenuEvent*>(event)))
                return true;
        break;
    default:
        break;
    }
    return false;
}

bool CentralTabWidget::handleDrop(QWidget* target, QDropEvent* event) {
    if (target == nullptr || !(target == this || isAncestorOf(target)))
        return false;
    if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(kTabMimeType))
        return false;
    // A tab dragged from anywhere else (another window or process) has no source group here.
    if (dragTabBar == nullptr || !isOwnGroup(dragTabBar->parent()))
        return false;
    auto* source = static_cast<TabGroup*>(dragTabBar->parent());

    QTabBar* onBar = nullptr;
    TabGroup* onGroup = nullptr;
    for (QWidget* w = target; w != nullptr && w != this && onBar == nullptr && onGroup == nullptr;
         w = w->parentWidget()) {
        if (auto* bar = qobject_cast<QTabBar*>(w); bar != nullptr && isOwnGroup(bar->parent()))
            onBar = bar;
        else if (isOwnGroup(w))
            onGroup = static_cast<TabGroup*>(w);
    }

    if (onBar != nullptr || (onGroup != nullptr && onGroup == target)) {
        TabGroup* destination = onBar != nullptr ? static_cast<TabGroup*>(onBar->parent()) : onGroup;
        if (onBar != dragTabBar && destination != source)
            moveCurrentTab(source, destination);
    } else if (onGroup != nullptr) {
        // Dropped on a page: the user picks where the tab goes; a chosen group action runs
        // through the group actions' own connection.
        QMenu menu(this);
        menu.addActions(tabGroupActions(source));
        menu.addSeparator();
        menu.addAction(tr("Cancel"));
        OverrideCursor arrow(Qt::ArrowCursor);
        menu.exec(target->mapToGlobal(event->pos()));
    }
    event->acceptProposedAction();
    return true;
}

bool CentralTabWidget::handleTabContextMenu(QTabBar* tabBar, QContextMenuEvent* event) {
    if (!isOwnGroup(tabBar->parent()))
        return false;
    auto* holder = static_cast<TabGroup*>(tabBar->parent());
    const int tab = tabBar->tabAt(event->pos());
    if (tab < 0)
        return false;
    QPointer<QWidget> page = holder->widget(tab);
    QPointer<TabGroup> group = holder;

    // Closing pages may delete the tab bar, and the menu with it, before the menu is gone.
    QPointer<QMenu> menu = new QMenu(tabBar);
    if (host_ != nullptr && host_->isDocumentView(page))
        menu->addActions(host_->saveActions(page));
    menu->addSeparator();
    QAction* close = menu->addAction(tr("Close"));
    QAction* closeOthers = menu->addAction(tr("Close All But This"));
    close->setEnabled(count() >= 1);
    closeOthers->setEnabled(count() > 1);
    if (host_ != nullptr)
        menu->addActions(host_->windowPositionActions(page));
    menu->addSeparator();
    menu->addActions(tabGroupActions(holder));
    if (host_ != nullptr) {
        const QList<QAction*> valueActions = host_->valueEditorActions(page);
        if (!valueActions.isEmpty()) {
            menu->addSeparator();
            menu->addActions(valueActions);
        }
    }

    QAction* chosen = menu->exec(event->globalPos());
    const bool closeChosen = chosen != nullptr && chosen == close;
    const bool othersChosen = chosen != nullptr && chosen == closeOthers;
    delete menu;
    if (closeChosen && page != nullptr) {
        Q_EMIT tabAboutToClose(page);
    } else if (othersChosen && group != nullptr) {
        QList<QWidget*> others;
        QWidget* current = group->currentWidget();
        for (int at = group->count() - 1; at >= 0; --at)
            if (group->widget(at) != current)
                others << group->widget(at);
        Q_EMIT tabsAboutToClose(others);
    }
    event->accept();
    return true;
}
