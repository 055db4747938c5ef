// Tree views with short animations over their rows (rows sliding up over deleted ones, a frame
// pulsing around a pasted row, a red flash of the selection after a failed paste), and the
// tree view whose columns the user shows, hides and reorders (all but the first) from the
// header's context menu, with its header state kept by its owner.
#pragma once

#include <QColor>
#include <QHeaderView>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QVariantAnimation>

#include "ide/app/tree_view.h"

class AnimatedTreeView;
class QMenu;

// One animation of a view's rows; the view owns it.
class AnimatedOperation : public QVariantAnimation {
    Q_OBJECT
public:
    explicit AnimatedOperation(AnimatedTreeView* view);

    // The viewport area the animation paints itself (the tree is not drawn there meanwhile).
    virtual QRect animationRect() const { return QRect(); }
    virtual void paint(QPainter* painter) { Q_UNUSED(painter); }
    // False when there is nothing to show; such an animation is never started.
    virtual bool isValid() const { return true; }
    // Releases what the frames needed, when the animation stops.
    virtual void cleanUp() {}

protected:
    void updateState(QAbstractAnimation::State newState, QAbstractAnimation::State oldState) override;

    AnimatedTreeView* view_;
    QWidget* viewport_;
};

// The rows below a removed area slide up over it.
class AnimatedDeletion : public AnimatedOperation {
    Q_OBJECT
public:
    AnimatedDeletion(AnimatedTreeView* view, const QModelIndex& index, bool wholeRow);
    QRect animationRect() const override { return area_; }
    void paint(QPainter* painter) override;
    bool isValid() const override { return valid_; }
    void cleanUp() override;
    int top() const { return top_; }
    int bottom() const { return bottom_; }

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    QPixmap pixmap_;
    QRect area_;
    bool valid_ = false;
    int top_ = 0;
    int bottom_ = 0;
};

// A frame pulses around a pasted row.
class AnimatedPasteOk : public AnimatedOperation {
    Q_OBJECT
public:
    AnimatedPasteOk(AnimatedTreeView* view, const QModelIndex& index);
    void paint(QPainter* painter) override;
    void cleanUp() override { area_ = QRect(); }

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    QRect area_;
};

// The selection colour flashes red and fades back after a failed paste.
class AnimatedPasteFailure : public AnimatedOperation {
    Q_OBJECT
public:
    AnimatedPasteFailure(AnimatedTreeView* view, const QModelIndex& index);
    void cleanUp() override;

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    QColor highlight_;
    QRect area_;
};

class AnimatedTreeView : public TreeView {
    Q_OBJECT
public:
    explicit AnimatedTreeView(QWidget* parent = nullptr);
    ~AnimatedTreeView() override;

    // Before the model removes the row at index (wholeRow) or the rows below it.
    void animateDeletion(const QModelIndex& index, bool wholeRow);
    void animatePaste(const QModelIndex& index, bool succeeded);
    // The current animation (also one that was not valid and never ran); null when none.
    AnimatedOperation* animation() const { return animation_; }
    bool isAnimating() const { return state() == AnimatingState; }

public Q_SLOTS:
    void endAnimation();
    void reset() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void startAnimation(AnimatedOperation* animation);
    void dropAnimation();

    AnimatedOperation* animation_ = nullptr;
};

// A header whose first column stays first.
class CustomHeaderView : public QHeaderView {
    Q_OBJECT
public:
    explicit CustomHeaderView(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private Q_SLOTS:
    void onSectionMoved(int _logicalIndex, int _oldVisualIndex, int _newVisualIndex);
};

class CustomTreeView : public AnimatedTreeView {
    Q_OBJECT
public:
    explicit CustomTreeView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    void restoreHeaderState(const QByteArray& state);
    QByteArray saveHeaderState();
    QMenu* columnMenu() const { return columnMenu_; }
    // What choosing an entry of the column menu does: column 0 is never hidden.
    void applyColumnChoice(QAction* action);

private Q_SLOTS:
    void onHeaderContextMenuRequested(const QPoint& point);
    // One checkable action per column, titled by the column's header text and enabled when
    // the column can be hidden.
    void rebuildColumnMenu();

private:
    void checkVisibleColumns();

    QMenu* columnMenu_;
};
