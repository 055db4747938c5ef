// The two-pane splitter of the value editor: its handle carries a button (and answers a double
// click) that collapses the second pane and opens it again at the sizes it had before.
#pragma once

#include <QByteArray>
#include <QSplitter>
#include <QSplitterHandle>
#include <QStyle>
#include <QToolButton>

// The handle's button: three arrows that point down while the second pane is open (a click
// collapses it) and up while it is collapsed.
class SplitterButton : public QToolButton {
    Q_OBJECT
public:
    explicit SplitterButton(QWidget* parent = nullptr);

    QStyle::PrimitiveElement arrow() const { return arrow_; }
    void setArrow(QStyle::PrimitiveElement arrow);

public Q_SLOTS:
    void onClicked(bool);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStyle::PrimitiveElement arrow_ = QStyle::PE_IndicatorSpinDown;
};

class SplitterHandle : public QSplitterHandle {
    Q_OBJECT
public:
    SplitterHandle(Qt::Orientation orientation, QSplitter* parent);

    SplitterButton* button() const { return button_; }

Q_SIGNALS:
    void doubleClicked(SplitterHandle* handle);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    SplitterButton* button_;  // owned (child)
};

class Splitter : public QSplitter {
    Q_OBJECT
public:
    explicit Splitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // The splitter state kept for the next expand (empty until the first move or collapse).
    QByteArray savedState() const { return savedState_; }

public Q_SLOTS:
    void onButtonClicked();
    void collapse(int _index);
    void expand(int _index);
    void onSplitterMoved(int _pos, int _index);
    void onDoubleClicked(SplitterHandle* handle);

protected:
    QSplitterHandle* createHandle() override;

private:
    int paneSize(int index) const;
    void updateButton(int handleIndex);

    QByteArray savedState_;
};
