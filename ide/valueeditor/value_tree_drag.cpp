// Drag and drop in the value tree: a PDU row moves among the PDU rows, a list element among its
// siblings; with Ctrl held at the drop the row is copied instead. The model turns a drop into
// one undo command; the view paints a box beside the pointer that says what a drop would do.
#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include "ide/editors/hex_editor.h"
#include "ide/valueeditor/drag_state.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

static void initDragResources() { Q_INIT_RESOURCE(value_tree_drag); }

namespace {

const char* const NotationMime = "application/asn1notation";

}  // namespace

// ---- DragState ----

int DragState::dropPosition() const {
    if (draggedNode == nullptr || targetItem == nullptr)
        return -1;
    TreeItem* parent = draggedNode->parent();
    if (targetItem == parent)
        return targetItem->childCount() - 1;
    if (targetItem->parent() == parent)
        return targetItem->row();
    return -1;
}

QString DragState::feedbackText() const {
    if (targetItem == static_cast<TreeItem*>(draggedNode))
        return QString();
    const QString what = action == Qt::CopyAction ? tr("Copy") : tr("Move");
    return tr("%1 to position #%2").arg(what).arg(dropPosition() + 1);
}

// ---- the model's side ----

void ValueTreeModel::setDragState(DragState* state) { dragState_ = state; }

QStringList ValueTreeModel::mimeTypes() const { return {QLatin1String(NotationMime)}; }

Qt::DropActions ValueTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

QMimeData* ValueTreeModel::mimeData(const QModelIndexList& indexes) const {
    if (dragState_ == nullptr || indexes.isEmpty())
        return nullptr;
    Node* node = nodeFromIndex(indexes.first());
    if (node == nullptr)
        return nullptr;
    dragState_->draggedNode = node;
    auto* data = new QMimeData;
    data->setText(node->valueNotation());
    data->setData(QLatin1String(NotationMime), QByteArray());
    return data;
}

bool ValueTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                  const QModelIndex& parent) {
    Q_UNUSED(row);
    Q_UNUSED(column);
    if (data == nullptr || !data->hasFormat(QLatin1String(NotationMime)) || dragState_ == nullptr ||
        dragState_->draggedNode == nullptr || !dragState_->dropAllowed)
        return false;
    if ((action != Qt::CopyAction && action != Qt::MoveAction) || !parent.isValid())
        return true;
    Node* target = nodeFromIndex(parent);
    Node* dragged = dragState_->draggedNode;
    if (target == nullptr)
        return true;
    const int source = dragged->row();
    int position = -1;
    if (target == dragged->parentNode()) {
        position = target->childCount() - 1;
    } else if (target->parent() == dragged->parent()) {
        position = target->row();
        target = target->parentNode();
    }
    if (target == nullptr)
        return false;
    using C = ValueEditorUndoCommand;
    const LevelPath path(static_cast<TreeItem*>(target));
    QUndoCommand* command = nullptr;
    if (action == Qt::CopyAction) {
        command = new C(this, target->text(0), path, C::InsertChildWithValueCommand, QString::number(position),
                        dragged->valueNotation());
    } else {
        if (source == position)
            return false;
        command = new C(this, target->text(0), path, C::Move, QString::number(source), QString::number(position));
    }
    editor_->pushCommand(command);
    return true;
}

// ---- the editor's PDU list ----

void ValueEditor::movePduValue(int from, int to) {
    Node* root = model_->root();
    const int count = pduValues_.size();
    if (root == nullptr || from < 0 || to < 0 || from >= count || to >= count || root->childCount() != count)
        return;
    if (from == to)
        return;
    if (currentPduRow_ >= 0) {
        viewer_->showDetails(nullptr, nullptr, -1);
        currentPduRow_ = -1;
    }
    shiftInvalidPduPaths(from, to);
    pduValues_.move(from, to);
    Node* row = root->childNode(from);
    model_->removeItem(row, false);
    model_->insertItem(row, root, to);
    model_->removeAllChildren(row);
    renumberPdus(qMin(from, to), qMax(from, to) + 1);
    refreshNode(root, ValueEditorUndoCommand::Move, QStringList{QString::number(from), QString::number(to)});
}

void ValueEditor::movePaths(QList<LevelPath>& paths, const LevelPath& from, const LevelPath& to) {
    const int k = from.size();
    if (k < 2 || to.size() != k)
        return;
    const int source = from.at(k - 1);
    const int target = to.at(k - 1);
    const auto underParent = [&](const LevelPath& entry) {
        if (entry.size() < k)
            return false;
        for (int i = 1; i < k - 1; ++i)
            if (entry.at(i) != from.at(i))
                return false;
        return true;
    };
    QList<LevelPath> taken;
    QList<LevelPath> kept;
    for (const LevelPath& entry : qAsConst(paths)) {
        if (!underParent(entry)) {
            kept.append(entry);
            continue;
        }
        QVector<int> rows = entry.rows();
        int& at = rows[k - 1];
        if (at == source) {
            at = target;
            taken.append(LevelPath(rows));
            continue;
        }
        if (target < source && at >= target && at < source)
            ++at;
        else if (target > source && at > source && at <= target)
            --at;
        kept.append(LevelPath(rows));
    }
    for (const LevelPath& entry : qAsConst(taken))
        if (!kept.contains(entry))
            kept.append(entry);
    paths = kept;
}

// ---- the view's side ----

void ValueTreeView::setModel(QAbstractItemModel* model) {
    if (auto* values = qobject_cast<ValueTreeModel*>(model))
        values->setDragState(dragState_.get());
    CustomTreeView::setModel(model);
}

ValueTreeModel* ValueTreeView::valueModel() const { return qobject_cast<ValueTreeModel*>(model()); }

DragState* ValueTreeView::beginDragState() {
    static const bool resources = (initDragResources(), true);
    Q_UNUSED(resources);
    dragState_ = std::make_unique<DragState>();
    if (ValueTreeModel* values = valueModel())
        values->setDragState(dragState_.get());
    dragText_.clear();
    return dragState_.get();
}

void ValueTreeView::releaseDragState() {
    if (ValueTreeModel* values = valueModel())
        values->setDragState(nullptr);
    dragState_.reset();
    dragText_.clear();
}

QModelIndexList ValueTreeView::draggableIndexes() const {
    QModelIndexList found;
    for (const QModelIndex& index : QTreeView::selectedIndexes())
        if ((model()->flags(index) & Qt::ItemIsDragEnabled) != 0)
            found.append(index);
    return found;
}

void ValueTreeView::startDrag(Qt::DropActions supportedActions) {
    beginDragState();
    const QModelIndexList indexes = draggableIndexes();
    if (indexes.isEmpty())
        return;
    QMimeData* data = model()->mimeData(indexes);
    if (data == nullptr)
        return;
    auto* drag = new QDrag(this);
    drag->setPixmap(renderToPixmap(indexes));
    drag->setMimeData(data);
    drag->setHotSpot(pressPosition_ - visualRect(indexes.first()).topLeft());
    connect(drag, &QDrag::actionChanged, this, &ValueTreeView::onDropActionChanged);
    drag->exec(supportedActions, Qt::MoveAction);
    // A drag that ended elsewhere leaves no state behind: its row may be rebuilt before the
    // next drag, and a drag from outside the view must not meet it.
    releaseDragState();
}

QPixmap ValueTreeView::renderToPixmap(const QModelIndexList& indexes, const QStyleOptionViewItem* options) const {
    if (indexes.isEmpty())
        return QPixmap();
    const QRect first = visualRect(indexes.first());
    QPixmap pixmap(qMax(1, viewport()->width()), qMax(1, first.height()));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOptionViewItem option = options != nullptr ? *options : viewOptions();
    option.state |= QStyle::State_Selected;
    for (const QModelIndex& index : indexes) {
        const QRect rect = visualRect(index);
        if (!rect.isValid())
            continue;
        option.rect = rect.translated(-first.topLeft());
        itemDelegate(index)->paint(&painter, option, index);
    }
    return pixmap;
}

void ValueTreeView::setDragTarget(const QModelIndex& index) {
    if (dragState_ == nullptr || dragState_->draggedNode == nullptr)
        return;
    ValueTreeModel* values = valueModel();
    if (values == nullptr)
        return;
    Node* node = values->nodeFromIndex(index.sibling(index.row(), 0));
    TreeItem* target = node != nullptr ? static_cast<TreeItem*>(node) : values->rootItem();
    if (target == dragState_->targetItem)
        return;
    dragState_->targetItem = target;
    Node* dragged = dragState_->draggedNode;
    if (dragged->parentNode() != nullptr && dragged->parentNode()->isRoot())
        dragState_->dropAllowed = target == values->rootItem() || target->parent() == values->rootItem();
    else
        dragState_->dropAllowed = target->parent() == dragged->parent() || target == dragged->parent();
    dragText_ = dragState_->feedbackText();
}

void ValueTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (dragState_ == nullptr || dragState_->draggedNode == nullptr)
        return;
    dragState_->position = event->pos();
    setDragTarget(indexAt(event->pos()));
    inDragMove_ = true;
    QTreeView::dragMoveEvent(event);
    inDragMove_ = false;
    viewport()->update();
}

QModelIndexList ValueTreeView::selectedIndexes() const {
    return inDragMove_ ? QModelIndexList() : QTreeView::selectedIndexes();
}

void ValueTreeView::onDropActionChanged(Qt::DropAction action) {
    if (dragState_ == nullptr)
        return;
    dragState_->action = int(action);
    dragText_ = dragState_->feedbackText();
    viewport()->update();
}

void ValueTreeView::dropEvent(QDropEvent* event) {
    const bool copy = (QApplication::keyboardModifiers() & Qt::ControlModifier) != 0 ||
                      (event->keyboardModifiers() & Qt::ControlModifier) != 0;
    event->setDropAction(copy ? Qt::CopyAction : Qt::MoveAction);
    // In DragDrop mode the base hands the chosen action to the model (InternalMove would
    // always make it a move).
    setDragDropMode(QAbstractItemView::DragDrop);
    QTreeView::dropEvent(event);
    setDragDropMode(QAbstractItemView::InternalMove);
    releaseDragState();
}

void ValueTreeView::drawDragFeedback(QPainter* painter) {
    if (dragState_ == nullptr || dragText_.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::white);
    painter->setBrush(dragState_->dropAllowed ? Qt::darkGray : Qt::red);
    const QPoint corner = dragState_->position + QPoint(20, 20);
    if (!dragState_->dropAllowed) {
        const QPixmap forbidden(QStringLiteral(":/images/images/forbidden.png"));
        if (!forbidden.isNull())
            painter->drawPixmap(corner, forbidden);
        painter->restore();
        return;
    }
    Node* dragged = dragState_->draggedNode;
    const int position = dragState_->dropPosition();
    QString iconName;
    if (dragState_->action == Qt::CopyAction)
        iconName = QStringLiteral(":/images/images/copy.png");
    else if (dragged != nullptr && position < dragged->row())
        iconName = QStringLiteral(":/images/images/arrow_up.png");
    else
        iconName = QStringLiteral(":/images/images/arrow_down.png");
    QPixmap icon(iconName);
    const int h = painter->fontMetrics().height();
    int w = painter->fontMetrics().boundingRect(QRect(), Qt::AlignCenter, dragText_).width() + 10;
    painter->translate(corner);
    if (!icon.isNull()) {
        icon = icon.scaledToWidth(16, Qt::SmoothTransformation);
        w += 4 + icon.width();
    }
    painter->drawRect(0, 0, w, h + 10);
    const int textLeft = icon.isNull() ? 0 : icon.width() + 4;
    if (!icon.isNull())
        painter->drawPixmap(2, (h + 10 - icon.height()) / 2, icon);
    painter->drawText(QRect(textLeft, 0, w - textLeft, h + 10), Qt::AlignCenter, dragText_);
    painter->restore();
}

void ValueTreeView::paintEvent(QPaintEvent* event) {
    CustomTreeView::paintEvent(event);
    if (state() == QAbstractItemView::DraggingState && !dragText_.isEmpty()) {
        QPainter painter(viewport());
        drawDragFeedback(&painter);
    }
}
