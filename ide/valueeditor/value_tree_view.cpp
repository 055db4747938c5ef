#include "ide/valueeditor/value_tree_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QQueue>
#include <QTimerEvent>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/quillet_application.h"
#include "ide/valueeditor/cell_editors.h"
#include "ide/valueeditor/drag_state.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_delegate.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"

namespace {

// The numbers of the value editor's actions that the context menu shows.
enum ActionNumber {
    CutAction = 0,
    CopyAction = 1,
    PasteAction = 2,
    AddComponentAction = 3,
    NewBeforeAction = 4,
    NewAfterAction = 5,
    PasteBeforeAction = 6,
    PasteAfterAction = 7,
    DeleteAction = 8,
    GoToDefinitionAction = 10,
    ExpandAction = 11,
    CollapseAction = 12,
};

// The bits of Node::allowedOperations that the menu reads.
enum Operation {
    CutAllowed = 1,
    InsertAllowed = 4,
    DeleteShown = 8,
    DeleteEnabled = 16,
    AddElementAllowed = 32,
    DefinitionOffered = 128,
};

// A separator only between entries.
void addSeparator(QMenu& menu) {
    const QList<QAction*> entries = menu.actions();
    if (!entries.isEmpty() && !entries.last()->isSeparator())
        menu.addSeparator();
}

// A key that types a character into a cell: printable text without Ctrl, Alt or Meta. Space
// is the check box's key.
bool typesText(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() || text.at(0).isSpace())
        return false;
    return (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

}  // namespace

ValueTreeView::ValueTreeView(QWidget* parent) : CustomTreeView(parent) {
    setObjectName(QStringLiteral("Value Tree View"));
    // The view opens the cell editors itself (clicks, Return, F2, typing).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(true);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setDragEnabled(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDefaultDropAction(Qt::MoveAction);
    setDragDropMode(QAbstractItemView::InternalMove);
    connect(this, &QAbstractItemView::clicked, this, &ValueTreeView::onIndexClicked);
    connect(header(), &QHeaderView::sectionDoubleClicked, this, &ValueTreeView::onSectionDoubleClicked);
    init();
    // The preferences dialog tells the main window when the settings change.
    if (MainWindowServices* services = MainWindowServices::instance())
        if (QWidget* window = services->window())
            if (window->metaObject()->indexOfSignal("applicationSettingsChanged()") >= 0)
                connect(window, SIGNAL(applicationSettingsChanged()), this, SLOT(init()));
}

ValueTreeView::~ValueTreeView() { releaseDragState(); }

ValueEditor* ValueTreeView::editor() const {
    for (QObject* up = parent(); up != nullptr; up = up->parent())
        if (auto* found = qobject_cast<ValueEditor*>(up))
            return found;
    return nullptr;
}

QModelIndex ValueTreeView::valueCell(const QModelIndex& index) {
    return index.isValid() ? index.sibling(index.row(), ValueTreeModel::ValueColumn) : QModelIndex();
}

void ValueTreeView::stopTimer(int& timer) {
    if (timer >= 0)
        QObject::killTimer(timer);
    timer = -1;
}

void ValueTreeView::init() {
    ApplicationSettings* settings = QuilletApplication::settings();
    if (settings == nullptr)
        return;
    disconnect(expandedLink_);
    disconnect(collapsedLink_);
    if (settings->autoAdjustColumnSize()) {
        expandedLink_ = connect(this, &QTreeView::expanded, this, &ValueTreeView::onNodeExpanded);
        collapsedLink_ = connect(this, &QTreeView::collapsed, this, &ValueTreeView::onNodeCollapsed);
        fitFirstColumnAfterExpand();
    }
}

// ---- Opening and closing cell editors ----

bool ValueTreeView::startEditing(const QModelIndex& index) {
    if (!index.isValid() || model() == nullptr || (model()->flags(index) & Qt::ItemIsEditable) == 0)
        return false;
    if (currentIndex() != index)
        setCurrentIndex(index);
    if (isEditing())
        return !model()->hasChildren(index.sibling(index.row(), 0));
    return edit(index, QAbstractItemView::AllEditTriggers, nullptr);
}

void ValueTreeView::closeCellEditor(bool commit) {
    if (!isEditing())
        return;
    auto* delegate = qobject_cast<ValueEditorDelegate*>(itemDelegate());
    AbstractCellEditor* open = delegate != nullptr ? delegate->currentEditor() : nullptr;
    if (open != nullptr) {
        delegate->finishEditing(open, commit, QAbstractItemDelegate::NoHint);
        return;
    }
    // An editor that is no cell editor (the delegate's base one).
    QWidget* widget = indexWidget(valueCell(currentIndex()));
    if (widget == nullptr)
        return;
    if (commit)
        commitData(widget);
    closeEditor(widget, QAbstractItemDelegate::NoHint);
}

void ValueTreeView::mousePressEvent(QMouseEvent* event) {
    QModelIndex index = indexAt(event->pos());
    pressPosition_ = event->pos();
    if (isEditing()) {
        auto* delegate = qobject_cast<ValueEditorDelegate*>(itemDelegate());
        AbstractCellEditor* open = delegate != nullptr ? delegate->currentEditor() : nullptr;
        if (open == nullptr || !open->geometry().contains(event->pos())) {
            closeCellEditor(true);
            // The commit rebuilds the rows of the PDU.
            index = indexAt(event->pos());
        }
    }
    if (!index.isValid()) {
        if (selectionModel() != nullptr)
            selectionModel()->clearSelection();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    editArmed_ = false;
    if (!isEditing() && event->buttons() == Qt::LeftButton)
        editArmed_ = valueCell(index) == valueCell(currentIndex());
    CustomTreeView::mousePressEvent(event);
    index = indexAt(event->pos());
    if (index.isValid() && selectionModel() != nullptr && !selectionModel()->isRowSelected(index.row(), index.parent()))
        selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ValueTreeView::mouseReleaseEvent(QMouseEvent* event) {
    lastButton_ = event->button();
    if (!indexAt(event->pos()).isValid() && selectionModel() != nullptr)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    CustomTreeView::mouseReleaseEvent(event);
}

void ValueTreeView::onIndexClicked(const QModelIndex& index) {
    // A click that toggled a check box rebuilt the rows: such an index is gone.
    if (lastButton_ != Qt::LeftButton || !index.isValid() || indexAt(pressPosition_) != index)
        return;
    if (index.column() == ValueTreeModel::ValueColumn) {
        startEditing(index);
        return;
    }
    const QModelIndex cell = valueCell(index);
    if (editArmed_) {
        editArmed_ = false;
        if (model()->hasChildren(index.sibling(index.row(), 0))) {
            // A second click may still come and make it a double click.
            pendingEditIndex_ = cell;
            stopTimer(editTimer_);
            editTimer_ = startTimer(QApplication::doubleClickInterval());
        } else {
            startEditing(cell);
        }
        return;
    }
    if ((model()->flags(cell) & Qt::ItemIsEditable) != 0)
        if (MainWindowServices* services = MainWindowServices::instance())
            services->showStatusMessage(tr("Edit the value in the Value column"), 3000);
}

void ValueTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        CustomTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid()) {
        CustomTreeView::mouseDoubleClickEvent(event);
        return;
    }
    const QModelIndex row = index.sibling(index.row(), 0);
    if (!model()->hasChildren(row)) {
        startEditing(valueCell(index));
        CustomTreeView::mouseDoubleClickEvent(event);
        return;
    }
    stopTimer(editTimer_);
    pendingEditIndex_ = QPersistentModelIndex();
    // The expander itself has toggled the row on the press.
    if (index.column() != 0 || event->pos().x() >= visualRect(row).left())
        setExpanded(row, !isExpanded(row));
}

QModelIndex ValueTreeView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    if (isEditing() && (action == MoveUp || action == MoveDown))
        return currentIndex();
    return CustomTreeView::moveCursor(action, modifiers);
}

void ValueTreeView::keyPressEvent(QKeyEvent* event) {
    ValueEditor* owner = editor();
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Select: {
            if (owner == nullptr || isEditing()) {
                CustomTreeView::keyPressEvent(event);
                return;
            }
            // The key toggles the check box of the current row, whichever cell is current.
            if (currentIndex().isValid() && currentIndex().column() != 0)
                selectionModel()->setCurrentIndex(currentIndex().sibling(currentIndex().row(), 0),
                                                  QItemSelectionModel::NoUpdate);
            // The check box's command rebuilds the rows once the key is handled, not while
            // the base still works on the current row.
            owner->setSuppressRefresh(true);
            CustomTreeView::keyPressEvent(event);
            owner->setSuppressRefresh(false);
            Node* node = valueModel() != nullptr ? valueModel()->nodeFromIndex(owner->currentIndex()) : nullptr;
            if (node != nullptr && node->isOptional)
                owner->refreshNode(node, -1, QVariant());
            event->accept();
            return;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_F2:
            if (!isEditing()) {
                const QModelIndex current = currentIndex();
                const QModelIndex cell = current.column() == ValueTreeModel::ValueColumn ? current : valueCell(current);
                startEditing(cell);
            }
            event->accept();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (isEditing()) {
                event->accept();
                return;
            }
            break;
        default:
            if (!isEditing() && typesText(event)) {
                // The typed character replaces the cell's text, as in a table.
                if (startEditing(valueCell(currentIndex())) && isEditing()) {
                    auto* delegate = qobject_cast<ValueEditorDelegate*>(itemDelegate());
                    AbstractCellEditor* open = delegate != nullptr ? delegate->currentEditor() : nullptr;
                    auto* cell = qobject_cast<CellEditor*>(open);
                    if (cell != nullptr) {
                        cell->lineEdit()->selectAll();
                        QKeyEvent typed(QEvent::KeyPress, event->key(), event->modifiers(), event->text());
                        QApplication::sendEvent(cell->lineEdit(), &typed);
                    }
                }
                event->accept();
                return;
            }
            break;
    }
    CustomTreeView::keyPressEvent(event);
}

void ValueTreeView::timerEvent(QTimerEvent* event) {
    const int id = event->timerId();
    if (id == editTimer_) {
        stopTimer(editTimer_);
        const QModelIndex pending = pendingEditIndex_;
        pendingEditIndex_ = QPersistentModelIndex();
        startEditing(pending);
    } else if (id == expandTimer_) {
        stopTimer(expandTimer_);
        fitFirstColumnAfterExpand();
    } else if (id == collapseTimer_) {
        stopTimer(collapseTimer_);
        fitFirstColumnAfterCollapse();
    }
    CustomTreeView::timerEvent(event);
}

// ---- First column width ----

int ValueTreeView::contentsWidth(int section, QHeaderView* header) {
    // What resizing the section to its contents would give: the widest of its rows (with their
    // indentation) and of its title.
    return qMax(sizeHintForColumn(section), header->sectionSizeHint(section));
}

int ValueTreeView::expandedDepth(TreeItem* item) const {
    auto* tree = qobject_cast<TreeModel*>(model());
    if (item == nullptr || (!item->isExpanded() && (tree == nullptr || item != tree->rootItem())))
        return 0;
    int depth = 0;
    for (TreeItem* child : item->children())
        depth = qMax(depth, expandedDepth(child) + 1);
    return depth;
}

int ValueTreeView::firstColumnMinimumWidth() const {
    auto* tree = qobject_cast<TreeModel*>(model());
    const int depth = tree != nullptr ? expandedDepth(tree->rootItem()) : 0;
    const int decoration =
        iconSize().isValid() ? iconSize().width() : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return indentation() * depth + fontMetrics().horizontalAdvance(QString(20, QLatin1Char('0'))) + 2 * (decoration + 4);
}

void ValueTreeView::fitFirstColumnAfterExpand() {
    const int width = qMin(contentsWidth(0, header()), firstColumnMinimumWidth());
    if (header()->sectionSize(0) < width)
        header()->resizeSection(0, width);
}

void ValueTreeView::fitFirstColumnAfterCollapse() {
    const int minimum = firstColumnMinimumWidth();
    if (header()->sectionSize(0) < minimum)
        header()->resizeSection(0, minimum);
    const int contents = contentsWidth(0, header());
    if (contents < header()->sectionSize(0))
        header()->resizeSection(0, contents);
}

void ValueTreeView::onNodeExpanded() {
    stopTimer(expandTimer_);
    expandTimer_ = startTimer(100);
}

void ValueTreeView::onNodeCollapsed() {
    stopTimer(collapseTimer_);
    collapseTimer_ = startTimer(100);
}

void ValueTreeView::onSectionDoubleClicked(int section) {
    const int width = contentsWidth(section, header());
    if (width != header()->sectionSize(section))
        header()->resizeSection(section, width);
}

// ---- Subtrees ----

void ValueTreeView::setExpandedRecursively(const QModelIndex& index, bool expand) {
    if (!index.isValid() || model() == nullptr)
        return;
    const QModelIndex top = index.sibling(index.row(), 0);
    if (!expand)
        collapse(top);
    QQueue<QPersistentModelIndex> queue;
    queue.enqueue(top);
    while (!queue.isEmpty()) {
        const QModelIndex at = queue.dequeue();
        if (!at.isValid())
            continue;
        if (expand && model()->canFetchMore(at))
            model()->fetchMore(at);
        for (int row = 0; row < model()->rowCount(at); ++row) {
            const QModelIndex child = model()->index(row, 0, at);
            if (!child.isValid())
                break;
            queue.enqueue(child);
            if (expand)
                this->expand(child);
            else
                collapse(child);
        }
    }
    if (expand)
        this->expand(top);
}

void ValueTreeView::expandCurrent() {
    OperationNotifier notifier(tr("Expanding value tree"), true);
    setExpandedRecursively(currentIndex(), true);
}

void ValueTreeView::collapseCurrent() { setExpandedRecursively(currentIndex(), false); }

// ---- Context menu ----

void ValueTreeView::contextMenuEvent(QContextMenuEvent* event) {
    ValueEditor* owner = editor();
    ValueTreeModel* values = valueModel();
    if (owner == nullptr || values == nullptr)
        return;
    const auto take = [owner](int number) { return owner->action(number); };
    QMenu menu(this);
    const bool rowsSelected = selectionModel() != nullptr && !selectionModel()->selectedRows().isEmpty();
    if (!rowsSelected) {
        // On the empty area: new PDUs.
        QAction* newPdu = take(NewBeforeAction);
        QAction* pastedPdu = take(PasteBeforeAction);
        if (newPdu == nullptr || pastedPdu == nullptr)
            return;
        const QString newText = newPdu->text();
        const QString pastedText = pastedPdu->text();
        newPdu->setText(tr("Add New PDU"));
        pastedPdu->setText(tr("Add PDU from Clipboard"));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        newPdu->setEnabled(true);
        pastedPdu->setEnabled(data != nullptr && data->hasText());
        menu.addAction(newPdu);
        menu.addAction(pastedPdu);
        menu.exec(viewport()->mapToGlobal(event->pos()));
        newPdu->setText(newText);
        pastedPdu->setText(pastedText);
        return;
    }
    const QModelIndex current = owner->currentIndex();
    Node* node = values->nodeFromIndex(current);
    if (!current.isValid() || node == nullptr)
        return;
    const int operations = node->allowedOperations();
    const bool canPaste = owner->canPaste();
    const auto add = [&menu, &take](int number, bool enabled) {
        if (QAction* action = take(number)) {
            action->setEnabled(enabled);
            menu.addAction(action);
        }
    };
    add(CutAction, (operations & CutAllowed) != 0);
    add(CopyAction, true);
    add(PasteAction, canPaste);
    addSeparator(menu);
    if ((operations & AddElementAllowed) != 0)
        add(AddComponentAction, true);
    std::unique_ptr<QMenu> insert;
    if ((operations & InsertAllowed) != 0) {
        insert.reset(new QMenu(tr("Insert"), this));
        insert->setObjectName(QStringLiteral("SubMenuInsert"));
        for (int number : {NewBeforeAction, NewAfterAction, PasteBeforeAction, PasteAfterAction})
            if (QAction* action = take(number)) {
                action->setEnabled(number == PasteBeforeAction || number == PasteAfterAction ? canPaste : true);
                insert->addAction(action);
            }
        menu.addMenu(insert.get());
    }
    if ((operations & DeleteShown) != 0)
        add(DeleteAction, (operations & DeleteEnabled) != 0);
    if ((operations & DefinitionOffered) != 0) {
        addSeparator(menu);
        add(GoToDefinitionAction, true);
    }
    if (values->hasChildren(current.sibling(current.row(), 0))) {
        addSeparator(menu);
        add(ExpandAction, true);
        add(CollapseAction, true);
    }
    if (!menu.isEmpty())
        menu.exec(viewport()->mapToGlobal(event->pos()));
}
