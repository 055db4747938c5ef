#include "ide/app/animated_tree_view.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

constexpr int HideableRole = Qt::UserRole + 100;
constexpr int HiddenRole = Qt::UserRole + 101;

// A row's area for the paste animations: to the viewport's right edge, one pixel larger at the
// top and at the bottom.
QRect pasteArea(AnimatedTreeView* view, const QModelIndex& index) {
    QRect area = view->visualRect(index);
    area.setWidth(view->viewport()->width() - area.left());
    area.setBottom(area.bottom() + 1);
    area.setTop(area.top() - 1);
    return area;
}

}  // namespace

// ---- Animations ----

AnimatedOperation::AnimatedOperation(AnimatedTreeView* view) : view_(view), viewport_(view->viewport()) {}

void AnimatedOperation::updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) {
    if (newState == QAbstractAnimation::Stopped) {
        viewport_ = nullptr;
        cleanUp();
    }
    QVariantAnimation::updateState(newState, oldState);
}

AnimatedDeletion::AnimatedDeletion(AnimatedTreeView* view, const QModelIndex& index, bool wholeRow)
    : AnimatedOperation(view) {
    setDuration(500);
    setEasingCurve(QEasingCurve::InOutQuad);
    setDirection(QAbstractAnimation::Backward);
    const QRect r = view->viewport()->rect();
    const QAbstractItemModel* model = index.model();
    if (wholeRow) {
        top_ = view->visualRect(index).top();
    } else {
        if (model == nullptr || !view->isExpanded(index) || !model->hasChildren(index))
            return;
        top_ = view->visualRect(index).bottom() + 1;
    }
    const QModelIndex next = index.sibling(index.row() + 1, 0);
    if (next.isValid()) {
        bottom_ = view->visualRect(next).top();
    } else {
        QModelIndex last = index;
        while (view->isExpanded(last) && model->hasChildren(last))
            last = model->index(model->rowCount(last) - 1, 0, last);
        bottom_ = view->visualRect(last).bottom();
    }
    if (top_ == bottom_)
        return;
    setStartValue(top_);
    setEndValue(bottom_);
    area_ = r;
    area_.setTop(top_);
    const QSize size(r.width(), r.bottom() + (bottom_ - top_) - top_ + 1);
    if (!size.isEmpty()) {
        pixmap_ = QPixmap(size);
        pixmap_.fill(Qt::transparent);
        pixmap_.fill(view->palette().color(QPalette::Base));
        view->viewport()->render(&pixmap_, QPoint(), QRegion(QRect(0, top_, size.width(), size.height())),
                                 QWidget::DrawChildren);
    }
    valid_ = true;
}

void AnimatedDeletion::paint(QPainter* painter) {
    if (pixmap_.isNull()) return;
    const int from = bottom_ - currentValue().toInt() - 1;
    painter->drawPixmap(QPoint(0, top_), pixmap_, QRect(0, qMax(0, from), pixmap_.width(), pixmap_.height()));
}

void AnimatedDeletion::cleanUp() {
    pixmap_ = QPixmap();
    area_ = QRect();
}

void AnimatedDeletion::updateCurrentValue(const QVariant& value) {
    Q_UNUSED(value);
    if (state() == Running && viewport_ != nullptr) viewport_->update(area_);
}

AnimatedPasteOk::AnimatedPasteOk(AnimatedTreeView* view, const QModelIndex& index)
    : AnimatedOperation(view), area_(pasteArea(view, index)) {
    setDuration(500);
    setEasingCurve(QEasingCurve::SineCurve);
    setStartValue(QColor(Qt::white));
    setEndValue(view->palette().color(QPalette::Active, QPalette::Highlight));
}

void AnimatedPasteOk::paint(QPainter* painter) {
    painter->save();
    painter->setPen(QPen(currentValue().value<QColor>(), 1));
    painter->setBrush(QBrush(Qt::transparent, Qt::SolidPattern));
    painter->drawLine(area_.topLeft(), area_.topRight());
    painter->drawLine(area_.bottomLeft(), area_.bottomRight());
    painter->restore();
}

void AnimatedPasteOk::updateCurrentValue(const QVariant& value) {
    Q_UNUSED(value);
    if (state() == Running && viewport_ != nullptr) viewport_->update(area_.adjusted(0, -1, 0, 1));
}

AnimatedPasteFailure::AnimatedPasteFailure(AnimatedTreeView* view, const QModelIndex& index)
    : AnimatedOperation(view), highlight_(view->palette().color(QPalette::Active, QPalette::Highlight)),
      area_(pasteArea(view, index)) {
    setDuration(800);
    setEasingCurve(QEasingCurve::OutCirc);
    setStartValue(QColor(Qt::red));
    setEndValue(highlight_);
}

void AnimatedPasteFailure::updateCurrentValue(const QVariant& value) {
    if (state() != Running) return;
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, value.value<QColor>());
    view_->setPalette(palette);
    if (viewport_ != nullptr) viewport_->update(area_);
}

void AnimatedPasteFailure::cleanUp() {
    area_ = QRect();
    QPalette palette = view_->palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, highlight_);
    view_->setPalette(palette);
}

// ---- The animated view ----

AnimatedTreeView::AnimatedTreeView(QWidget* parent) : TreeView(parent) {}

AnimatedTreeView::~AnimatedTreeView() { dropAnimation(); }

void AnimatedTreeView::dropAnimation() {
    if (animation_ == nullptr) return;
    AnimatedOperation* gone = animation_;
    animation_ = nullptr;
    gone->disconnect(this);
    gone->stop();
    delete gone;
}

void AnimatedTreeView::startAnimation(AnimatedOperation* animation) {
    if (state() == AnimatingState || animation_ != nullptr) {
        setState(NoState);
        dropAnimation();
        viewport()->update();
    }
    animation_ = animation;
    if (!animation->isValid()) return;
    connect(animation, &QAbstractAnimation::finished, this, &AnimatedTreeView::endAnimation);
    setState(AnimatingState);
    animation->start();
}

void AnimatedTreeView::animateDeletion(const QModelIndex& index, bool wholeRow) {
    startAnimation(new AnimatedDeletion(this, index, wholeRow));
}

void AnimatedTreeView::animatePaste(const QModelIndex& index, bool succeeded) {
    if (succeeded)
        startAnimation(new AnimatedPasteOk(this, index));
    else
        startAnimation(new AnimatedPasteFailure(this, index));
}

void AnimatedTreeView::endAnimation() {
    setState(NoState);
    dropAnimation();
    viewport()->update();
}

void AnimatedTreeView::reset() {
    // The generic reset: the tree view's remembered expanded rows stay.
    QAbstractItemView::reset();
    if (model() != nullptr) setRootIndex(model()->index(0, 0, QModelIndex()));
}

void AnimatedTreeView::paintEvent(QPaintEvent* event) {
    if (animation_ == nullptr || state() != AnimatingState) return TreeView::paintEvent(event);
    const QRegion region = event->region().subtracted(QRegion(animation_->animationRect()));
    QPaintEvent reduced(region);
    TreeView::paintEvent(&reduced);
    QPainter painter(viewport());
    animation_->paint(&painter);
}

// ---- The header ----

CustomHeaderView::CustomHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent) {
    setSectionsMovable(true);
    connect(this, &QHeaderView::sectionMoved, this, &CustomHeaderView::onSectionMoved);
}

void CustomHeaderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && logicalIndexAt(event->pos()) == 0) {
        setSectionsMovable(false);
        QHeaderView::mousePressEvent(event);
        setSectionsMovable(true);
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void CustomHeaderView::onSectionMoved(int _logicalIndex, int _oldVisualIndex, int _newVisualIndex) {
    Q_UNUSED(_logicalIndex);
    Q_UNUSED(_oldVisualIndex);
    // Whatever lands in front puts the section that was first back in front.
    if (_newVisualIndex == 0) moveSection(0, 1);
}

// ---- The view with chosen columns ----

CustomTreeView::CustomTreeView(QWidget* parent) : AnimatedTreeView(parent), columnMenu_(new QMenu(this)) {
    setHeader(new CustomHeaderView(Qt::Horizontal, this));
    header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header(), &QWidget::customContextMenuRequested, this, &CustomTreeView::onHeaderContextMenuRequested);
    header()->setStretchLastSection(false);
}

void CustomTreeView::setModel(QAbstractItemModel* model) {
    if (this->model() != nullptr)
        disconnect(this->model(), &QAbstractItemModel::headerDataChanged, this, &CustomTreeView::rebuildColumnMenu);
    AnimatedTreeView::setModel(model);
    // A model may retitle its columns or change what can be hidden after it is set.
    if (model != nullptr)
        connect(model, &QAbstractItemModel::headerDataChanged, this, &CustomTreeView::rebuildColumnMenu);
    rebuildColumnMenu();
}

void CustomTreeView::rebuildColumnMenu() {
    columnMenu_->clear();
    QAbstractItemModel* model = this->model();
    if (model == nullptr) return;
    for (int c = 0; c < model->columnCount(); ++c) {
        QAction* action = columnMenu_->addAction(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setCheckable(true);
        action->setChecked(!header()->isSectionHidden(c));
        action->setData(c);
        action->setEnabled(model->headerData(c, Qt::Horizontal, HideableRole).toBool());
    }
}

void CustomTreeView::checkVisibleColumns() {
    for (QAction* action : columnMenu_->actions())
        action->setChecked(!header()->isSectionHidden(action->data().toInt()));
}

void CustomTreeView::onHeaderContextMenuRequested(const QPoint& point) {
    checkVisibleColumns();
    applyColumnChoice(columnMenu_->exec(header()->mapToGlobal(point)));
}

void CustomTreeView::applyColumnChoice(QAction* action) {
    if (action == nullptr) return;
    const int column = action->data().toInt();
    if (column == 0) {
        action->setChecked(true);
        return;
    }
    header()->setSectionHidden(column, !action->isChecked());
}

void CustomTreeView::restoreHeaderState(const QByteArray& state) {
    QList<int> hidden;
    if (model() != nullptr)
        for (int c = 0; c < model()->columnCount(); ++c)
            if (model()->headerData(c, Qt::Horizontal, HiddenRole).toBool() &&
                !model()->headerData(c, Qt::Horizontal, HideableRole).toBool())
                hidden.append(c);
    header()->restoreState(state);
    for (int c : hidden)
        header()->setSectionHidden(c, true);
    if (model() != nullptr) checkVisibleColumns();
}

QByteArray CustomTreeView::saveHeaderState() {
    if (model() == nullptr || model()->columnCount() == 0) return header()->saveState();
    for (QAction* action : columnMenu_->actions())
        if (!action->isEnabled() && header()->isSectionHidden(action->data().toInt()))
            header()->setSectionHidden(action->data().toInt(), false);
    return header()->saveState();
}
