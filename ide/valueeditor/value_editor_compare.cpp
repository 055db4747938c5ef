// Two value editors of one PDU type compared side by side: pairing and unpairing, the rows
// that match by value path, the difference marks, the trees that expand, collapse, scroll and
// select together, and the relation marks of the rows that the current row's component
// relation constraints tie to it.
#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QScrollBar>

#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_host.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

// The form of value paths that names components and elements by their positions.
constexpr int PositionPaths = 3;

Node* pduRowOf(Node* node) {
    while (node != nullptr && !node->isRoot() && !node->isPduNode())
        node = node->parentNode();
    return node != nullptr && !node->isRoot() ? node : nullptr;
}

// The built rows below `row` (the row itself included) that show one of the values.
void collectRowsOf(Node* row, const QList<ValueNode*>& values, QList<Node*>& found) {
    if (row == nullptr || values.isEmpty())
        return;
    if (row->valueNode() != nullptr && values.contains(row->valueNode()) && !found.contains(row))
        found.append(row);
    for (int i = 0; i < row->childCount(); ++i)
        collectRowsOf(row->childNode(i), values, found);
}

QList<Node*> rowsShowing(const Node* node, const PtrList<ValueNode>& values) {
    QList<Node*> rows;
    if (node == nullptr || values.isEmpty())
        return rows;
    collectRowsOf(pduRowOf(const_cast<Node*>(node)), values.items(), rows);
    rows.removeAll(const_cast<Node*>(node));
    return rows;
}

}  // namespace

// ---- Node ----------------------------------------------------------------------------------

QList<Node*> Node::relationGroupCyan() const {
    return valueNode() != nullptr ? rowsShowing(this, valueNode()->referencedNodes()) : QList<Node*>();
}

QList<Node*> Node::relationGroupBlue() const {
    return valueNode() != nullptr ? rowsShowing(this, valueNode()->dependentNodes()) : QList<Node*>();
}

QString Node::comparisonText() const {
    ValueNode* value = valueNode() != nullptr ? valueNode() : defaultValueNode();
    if (value == nullptr || value->value() == nullptr || value->type() == nullptr)
        return QString();
    return value->valueNotation(false, false);
}

// ---- ValueTreeModel ------------------------------------------------------------------------

int ValueTreeModel::componentNumber(Node* node, int mode) {
    if (node == nullptr)
        return -1;
    ValueNode* value = node->valueNode();
    if (mode == 1 || value == nullptr)
        return node->componentIndex() + 1;
    ValueNode* parent = value->parent();
    if (parent == nullptr)
        return typePduNumber(value->type());
    if (parent->children().isEmpty())
        return -1;
    TypeNode* parentType = parent->type();
    const bool holder = parentType != nullptr && (parentType->kind() == TypeNode::KindOpenType ||
                                                  parentType->isContaining());
    if (!holder) {
        if (value->type() != nullptr && value->type()->isUnknownPlaceholder() &&
            (parentType == nullptr || parentType->kind() != TypeNode::KindChoice))
            return 1;
        return value->index() + 1;
    }
    TypeNode* held = parent->resolvedActualType();
    const int pdu = held != nullptr ? typePduNumber(held) : 0;
    return pdu > 0 ? pdu : value->index() + 1;
}

QModelIndex ValueTreeModel::indexFromComponentPath(Node* start, const QStringList& path, int mode) {
    if (start == nullptr || path.isEmpty())
        return QModelIndex();
    Node* node = start;
    for (int i = 1; i < path.size() && node != nullptr; ++i) {
        bool ok = false;
        const int number = path.at(i).toInt(&ok);
        if (!ok)
            return QModelIndex();
        const QModelIndex index = indexOf(node);
        if (canFetchMore(index))
            fetchMore(index);
        // A list's rows come in batches: fetched until the element's row is there.
        while (canFetchMore(index) && node->childCount() < number) {
            const int before = node->childCount();
            fetchMore(index);
            if (node->childCount() == before)
                break;
        }
        Node* next = nullptr;
        if (number >= 1 && number <= node->childCount() && componentNumber(node->childNode(number - 1), mode) == number)
            next = node->childNode(number - 1);
        for (int row = 0; next == nullptr && row < node->childCount(); ++row)
            if (componentNumber(node->childNode(row), mode) == number)
                next = node->childNode(row);
        node = next;
    }
    return node != nullptr ? indexOf(node) : QModelIndex();
}

QVariant ValueTreeModel::markBackground(Node* node, const QModelIndex& index) const {
    if (node == nullptr)
        return QVariant();
    if (node->differsFromBuddy) {
        ValueTreeView* view = editor_->treeView();
        const QModelIndex row = index.sibling(index.row(), 0);
        Node* first = node->childNode(0);
        if (node->childCount() == 0 || (view != nullptr && !view->isExpanded(row)) ||
            (first != nullptr && first->missingInBuddy))
            return QBrush(QColor(Qt::red).lighter(185));
    }
    if (node->relationMarkCyan)
        return QBrush(QColor(Qt::cyan).lighter(185));
    if (node->relationMarkBlue)
        return QBrush(QColor(Qt::blue).lighter(185));
    return QVariant();
}

// ---- ValueEditor: pairing -------------------------------------------------------------------

template <typename Follow>
void ValueEditor::whileBuddyFollows(ValueEditor* other, Follow follow) {
    buddy_.clear();
    setAsideBuddy_ = other;
    follow();
    setAsideBuddy_.clear();
    buddy_ = other;
}

void ValueEditor::linkBuddy(ValueEditor* other) {
    unlinkBuddy(other);
    buddyLinks_ << connect(treeView_, &QTreeView::expanded, other, &ValueEditor::onBuddyNodeExpanded)
                << connect(other->treeView_, &QTreeView::expanded, this, &ValueEditor::onBuddyNodeExpanded)
                << connect(treeView_, &QTreeView::collapsed, other, &ValueEditor::onBuddyNodeCollapsed)
                << connect(other->treeView_, &QTreeView::collapsed, this, &ValueEditor::onBuddyNodeCollapsed);
    buddyScrollLink_ =
        connect(treeView_->verticalScrollBar(), &QScrollBar::valueChanged, other, &ValueEditor::onBuddyScrolled);
    other->buddyScrollLink_ = connect(other->treeView_->verticalScrollBar(), &QScrollBar::valueChanged, this,
                                      &ValueEditor::onBuddyScrolled);
}

void ValueEditor::unlinkBuddy(ValueEditor* other) {
    for (const QMetaObject::Connection& link : qAsConst(buddyLinks_))
        disconnect(link);
    buddyLinks_.clear();
    disconnect(buddyScrollLink_);
    if (other != nullptr) {
        for (const QMetaObject::Connection& link : qAsConst(other->buddyLinks_))
            disconnect(link);
        other->buddyLinks_.clear();
        disconnect(other->buddyScrollLink_);
    }
}

void ValueEditor::setBuddy(ValueEditor* other) {
    if (other == buddy_.data() || other == this)
        return;
    // The present buddy lets go of this editor.
    if (ValueEditor* old = buddy_.data()) {
        if (old->buddy_.data() == this) {
            unlinkBuddy(old);
            clearCompareMarks(model_->root());
            old->clearCompareMarks(old->model_->root());
            treeView_->viewport()->update();
            old->treeView_->viewport()->update();
            old->buddy_.clear();
        }
    }
    buddy_ = other;
    if (other == nullptr) {
        treeView_->viewport()->update();
        return;
    }
    // A third editor paired with `other` is left alone.
    if (ValueEditor* third = other->buddy_.data()) {
        if (third != this) {
            other->unlinkBuddy(third);
            third->buddy_.clear();
            third->clearCompareMarks(third->model_->root());
            third->treeView_->viewport()->update();
        }
    }
    other->buddy_ = this;

    ValueEditorHost* host = ValueEditorHost::instance();
    if (host != nullptr) {
        placingViews_ = true;
        QPointer<QWidget> focus = QApplication::focusWidget();
        const int group = host->tabGroupOf(this);
        if (group >= 0 && group == host->tabGroupOf(other)) {
            host->insertEditor(-1, other, other->document() != nullptr ? other->document()->fileName() : QString(),
                               group + 1);
            host->activateEditor(other);
        }
        if (focus != nullptr)
            focus->setFocus(Qt::OtherFocusReason);
        placingViews_ = false;
    }

    // The new buddy moves to the row matching this editor's current row, without following back.
    whileBuddyFollows(other, [other] { other->synchronizeWithBuddy(); });

    clearCompareMarks(model_->root());
    other->clearCompareMarks(other->model_->root());
    compareWithBuddy(model_->root());
    other->compareWithBuddy(other->model_->root());
    linkBuddy(other);
    treeView_->viewport()->update();
    other->treeView_->viewport()->update();
    if (host != nullptr)
        host->activateEditor(this);
}

// ---- ValueEditor: matching rows and marks ---------------------------------------------------

QModelIndex ValueEditor::counterpartIndex(const QModelIndex& otherIndex) const {
    if (!otherIndex.isValid())
        return QModelIndex();
    auto* otherModel = qobject_cast<const ValueTreeModel*>(otherIndex.model());
    Node* node = otherModel != nullptr ? otherModel->nodeFromIndex(otherIndex) : nullptr;
    Node* pdu = pduRowOf(node);
    Node* root = model_->root();
    Node* ownPdu = pdu != nullptr && root != nullptr ? root->childNode(pdu->row()) : nullptr;
    if (ownPdu == nullptr)
        return QModelIndex();
    // The nearest row at or above the node that has a value of its own names the path; the
    // rows without one below it add their component numbers.
    QStringList tail;
    Node* at = node;
    while (at != nullptr && at != pdu && at->valueNode() == nullptr) {
        tail.prepend(QString::number(at->componentIndex() + 1));
        at = at->parentNode();
    }
    QStringList parts;
    if (at != nullptr && at->valueNode() != nullptr)
        at->valueNode()->pathElements(parts, PositionPaths);
    else if (at == pdu)
        parts << QStringLiteral("0");
    if (parts.isEmpty())
        return QModelIndex();
    parts += tail;
    return model_->indexFromComponentPath(ownPdu, parts, PositionPaths);
}

void ValueEditor::compareWithBuddy(TreeItem* item) {
    auto* node = dynamic_cast<Node*>(item);
    ValueEditor* other = buddy_ ? buddy_.data() : setAsideBuddy_.data();
    if (node == nullptr || other == nullptr)
        return;
    if (!node->isRoot()) {
        const QModelIndex match = other->counterpartIndex(model_->indexOf(node));
        Node* matched = other->model_->nodeFromIndex(match);
        if (matched == nullptr) {
            node->differsFromBuddy = true;
            node->missingInBuddy = true;
        } else if (matched->comparisonText() == node->comparisonText()) {
            return;
        } else {
            node->differsFromBuddy = true;
            matched->differsFromBuddy = true;
        }
    }
    for (int row = 0; row < node->childCount(); ++row)
        compareWithBuddy(node->childNode(row));
}

void ValueEditor::clearCompareMarks(TreeItem* item) {
    auto* node = dynamic_cast<Node*>(item);
    if (node == nullptr)
        return;
    node->differsFromBuddy = false;
    node->missingInBuddy = false;
    for (int row = 0; row < node->childCount(); ++row)
        clearCompareMarks(node->childNode(row));
}

void ValueEditor::recompareBuddyPdus(int from, int to) {
    ValueEditor* other = buddy_.data();
    if (other == nullptr)
        return;
    for (ValueEditor* side : {this, other}) {
        Node* root = side->model_->root();
        for (int row = qMax(0, from); root != nullptr && row < to && row < root->childCount(); ++row)
            side->clearCompareMarks(root->childNode(row));
    }
    for (ValueEditor* side : {this, other}) {
        Node* root = side->model_->root();
        for (int row = qMax(0, from); root != nullptr && row < to && row < root->childCount(); ++row)
            side->compareWithBuddy(root->childNode(row));
        side->treeView_->viewport()->update();
    }
}

// ---- ValueEditor: moving together -----------------------------------------------------------

bool ValueEditor::isInsidePdu(const QModelIndex& index) {
    auto* model = qobject_cast<const ValueTreeModel*>(index.model());
    return model != nullptr && pduRowOf(model->nodeFromIndex(index)) != nullptr;
}

void ValueEditor::synchronizeWithBuddy() {
    ValueEditor* other = buddy_.data();
    if (other == nullptr)
        return;
    QItemSelectionModel* selection = treeView_->selectionModel();
    if (!other->treeView_->selectionModel()->hasSelection()) {
        selection->clearSelection();
        return;
    }
    const QModelIndex theirs = other->treeView_->currentIndex();
    const QModelIndex match = counterpartIndex(theirs);
    if (!match.isValid()) {
        if (isInsidePdu(theirs))
            selection->clearSelection();
        return;
    }
    for (QModelIndex up = match.parent(); up.isValid(); up = up.parent())
        treeView_->expand(up);
    treeView_->setCurrentIndex(match);
    alignWithBuddy(theirs, treeView_->currentIndex());
    onBuddyScrolled();
    treeView_->scrollTo(match, QAbstractItemView::EnsureVisible);
}

void ValueEditor::alignWithBuddy(const QModelIndex& buddyIndex, const QModelIndex& ownIndex) {
    ValueEditor* other = buddy_.data();
    if (other == nullptr)
        return;
    const QRect own = treeView_->visualRect(ownIndex);
    const QRect theirs = other->treeView_->visualRect(buddyIndex);
    if (own.height() == 0)
        return;
    const int rows = (theirs.top() - own.top()) / own.height();
    if (rows == 0)
        return;
    // The buddy must not scroll back in answer.
    disconnect(buddyScrollLink_);
    QScrollBar* bar = treeView_->verticalScrollBar();
    bar->setValue(bar->value() - rows);
    buddyScrollLink_ = connect(bar, &QScrollBar::valueChanged, other, &ValueEditor::onBuddyScrolled);
}

void ValueEditor::onBuddyScrolled() {
    ValueEditor* other = buddy_.data();
    if (other == nullptr)
        return;
    const QModelIndex theirs = other->treeView_->currentIndex();
    const QModelIndex match = counterpartIndex(theirs);
    if (theirs.isValid() && match.isValid())
        alignWithBuddy(theirs, match);
}

void ValueEditor::expandCounterpart(const QModelIndex& index, bool expand) {
    if (!index.isValid())
        return;
    if (!expand) {
        treeView_->collapse(index);
        return;
    }
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        treeView_->expand(up);
    treeView_->expand(index);
}

void ValueEditor::onBuddyNodeExpanded(const QModelIndex& _index) {
    if (buddy_.isNull())
        return;
    const QModelIndex match = counterpartIndex(_index);
    if (match.isValid() && !treeView_->isExpanded(match))
        expandCounterpart(match, true);
}

void ValueEditor::onBuddyNodeCollapsed(const QModelIndex& _index) {
    if (buddy_.isNull())
        return;
    const QModelIndex match = counterpartIndex(_index);
    if (match.isValid() && treeView_->isExpanded(match))
        expandCounterpart(match, false);
}

// ---- ValueEditor: the current row -----------------------------------------------------------

void ValueEditor::markRelatedNodes(Node* node, bool on) {
    if (node == nullptr)
        return;
    for (Node* row : node->relationGroupCyan())
        row->relationMarkCyan = on;
    for (Node* row : node->relationGroupBlue())
        row->relationMarkBlue = on;
}

void ValueEditor::onCurrentNodeChanged(const QModelIndex& previous, const QModelIndex& current) {
    Node* before = model_->nodeFromIndex(previous);
    Node* now = model_->nodeFromIndex(current);
    QList<Node*> changed;
    if (before != nullptr)
        changed << before->relationGroupCyan() << before->relationGroupBlue();
    markRelatedNodes(before, false);
    if (now != nullptr)
        changed << now->relationGroupCyan() << now->relationGroupBlue();
    markRelatedNodes(now, true);
    relatedIndex_ = current.sibling(current.row(), 0);
    // Repaint the band of rows whose marks changed.
    QRect band;
    for (Node* row : qAsConst(changed)) {
        const QRect rect = treeView_->visualRect(model_->indexOf(row));
        if (rect.isValid())
            band = band.isNull() ? rect : band.united(rect);
    }
    if (!band.isNull())
        treeView_->viewport()->update(QRect(0, band.top(), treeView_->viewport()->width(), band.height()));

    // The buddy follows without following back; only this editor drives the tracking.
    ValueEditor* other = buddy_.data();
    if (other != nullptr && other->buddy_.data() == this) {
        const bool otherTracks = other->trackDefinition_;
        if (trackDefinition_)
            other->trackDefinition_ = false;
        whileBuddyFollows(other, [other] { other->synchronizeWithBuddy(); });
        other->trackDefinition_ = otherTracks;
    }
    if (trackDefinition_)
        trackTimer_.start();
}
