#include "ide/app/splitter.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSpacerItem>
#include <QStyleOptionToolButton>

#include <algorithm>

SplitterButton::SplitterButton(QWidget* parent) : QToolButton(parent) {
    connect(this, &QToolButton::clicked, this, &SplitterButton::onClicked);
}

void SplitterButton::setArrow(QStyle::PrimitiveElement arrow) {
    if (arrow == arrow_)
        return;
    arrow_ = arrow;
    update();
}

// The arrow flips at once so that the button answers the click before the splitter has moved;
// the splitter then sets the arrow that matches the pane.
void SplitterButton::onClicked(bool) {
    setArrow(arrow_ == QStyle::PE_IndicatorSpinDown ? QStyle::PE_IndicatorSpinUp : QStyle::PE_IndicatorSpinDown);
}

void SplitterButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionToolButton panel;
    initStyleOption(&panel);
    panel.icon = QIcon();
    panel.text.clear();
    style()->drawComplexControl(QStyle::CC_ToolButton, &panel, &painter, this);

    const QRect area = rect();
    const int c = area.center().x();
    QStyleOption arrowOption;
    arrowOption.initFrom(this);
    for (int left : {c - 23, c - 6, c + 11}) {
        arrowOption.rect = QRect(left, area.top(), 13, 12);
        style()->drawPrimitive(arrow_, &arrowOption, &painter, this);
    }
}

SplitterHandle::SplitterHandle(Qt::Orientation orientation, QSplitter* parent)
    : QSplitterHandle(orientation, parent), button_(new SplitterButton(this)) {
    button_->setAutoRaise(true);
    button_->setCursor(Qt::ArrowCursor);
    if (auto* owner = qobject_cast<Splitter*>(parent))
        connect(button_, &QToolButton::clicked, owner, &Splitter::onButtonClicked);
    if (orientation == Qt::Vertical) {
        button_->setMaximumWidth(70);
        button_->setMinimumHeight(10);
    } else {
        button_->setMinimumHeight(68);
    }
    if (layout() == nullptr) {
        auto* box = new QBoxLayout(orientation == Qt::Horizontal ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight,
                                   this);
        box->setContentsMargins(0, 0, 0, 0);
        box->addSpacerItem(new QSpacerItem(12, 12));
        box->addWidget(button_);
        box->addSpacerItem(new QSpacerItem(12, 12));
    }
    if (orientation == Qt::Vertical)
        setMinimumHeight(12);
    else
        setMinimumWidth(12);
}

void SplitterHandle::mouseDoubleClickEvent(QMouseEvent* event) {
    QSplitterHandle::mouseDoubleClickEvent(event);
    Q_EMIT doubleClicked(this);
}

Splitter::Splitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {
    setHandleWidth(12);
    connect(this, &QSplitter::splitterMoved, this, &Splitter::onSplitterMoved);
}

QSplitterHandle* Splitter::createHandle() {
    auto* handle = new SplitterHandle(orientation(), this);
    connect(handle, &SplitterHandle::doubleClicked, this, &Splitter::onDoubleClicked);
    return handle;
}

int Splitter::paneSize(int index) const {
    const QList<int> all = sizes();
    return index >= 0 && index < all.size() ? all[index] : 0;
}

void Splitter::onButtonClicked() {
    if (paneSize(1) < 1)
        expand(1);
    else
        collapse(1);
}

void Splitter::onDoubleClicked(SplitterHandle*) { onButtonClicked(); }

void Splitter::collapse(int _index) {
    if (_index <= 0 || _index >= count())
        return;
    int min = 0;
    int max = 0;
    getRange(_index, &min, &max);
    if (max == 0 || max == min)
        return;
    savedState_ = saveState();
    moveSplitter(max, _index);
}

void Splitter::expand(int _index) {
    if (_index <= 0 || _index >= count())
        return;
    disconnect(this, &QSplitter::splitterMoved, this, &Splitter::onSplitterMoved);
    if (savedState_.isEmpty()) {
        int min = 0;
        int max = 0;
        getRange(_index, &min, &max);
        const int h = std::max(20, widget(_index)->minimumHeight());
        moveSplitter(closestLegalPosition(max - h - 1, _index), _index);
    } else {
        restoreState(savedState_);
    }
    // A pane that the saved state leaves closed (its minimum does not fit) is opened from the
    // far end step by step until it gets room.
    for (int pos = height(); paneSize(_index) == 0 && pos >= 1; pos -= 10)
        moveSplitter(pos, _index);
    connect(this, &QSplitter::splitterMoved, this, &Splitter::onSplitterMoved);
    updateButton(_index);
    savedState_ = saveState();
}

void Splitter::onSplitterMoved(int, int _index) { updateButton(_index); }

void Splitter::updateButton(int handleIndex) {
    auto* splitterHandle = qobject_cast<SplitterHandle*>(handle(handleIndex));
    if (paneSize(1) < 1) {
        if (splitterHandle != nullptr)
            splitterHandle->button()->setArrow(QStyle::PE_IndicatorSpinUp);
        return;
    }
    if (splitterHandle != nullptr)
        splitterHandle->button()->setArrow(QStyle::PE_IndicatorSpinDown);
    savedState_ = saveState();
}
