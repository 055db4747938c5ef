#include "ide/editors/document_view.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ide/project/document.h"

DocumentView::DocumentView(int kind, QWidget* parent) : QWidget(parent), kind_(kind) {
    setFocusPolicy(Qt::StrongFocus);
}

DocumentView::~DocumentView() = default;

QString DocumentView::viewName() const { return tr("Document View"); }

void DocumentView::load(Document* document) {
    setDocument(document);
    setWindowTitle(document != nullptr ? document->fileName() : QString());
    setModified(false);
}

void DocumentView::setDocument(Document* document) { document_ = document; }

bool DocumentView::save(QString& error) {
    error.clear();
    return true;
}

void DocumentView::markSaved() {}

bool DocumentView::isModified() const { return modified_; }
bool DocumentView::canUndo() const { return false; }
bool DocumentView::canRedo() const { return false; }
bool DocumentView::canPaste() const { return false; }
bool DocumentView::canCopy() const { return false; }

bool DocumentView::canEdit() const { return canCopy() && !(document_ != nullptr && document_->isReadOnly()); }

bool DocumentView::canSelectAll() const { return true; }

void DocumentView::setModified(bool modified) {
    if (modified_ == modified) return;
    modified_ = modified;
    // The state a view reports may hold more than the flag (a text editor's text document).
    Q_EMIT changed(isModified());
}

void DocumentView::undo() {}
void DocumentView::redo() {}
void DocumentView::cut() {}
void DocumentView::copy() {}
void DocumentView::paste() {}

void DocumentView::reload() { load(document_); }

void DocumentView::selectAll() {}

bool DocumentView::find(FindRequestData* request) {
    Q_UNUSED(request);
    return false;
}

void DocumentView::onFocusOut() {}

void DocumentView::emitChanged() { Q_EMIT changed(isModified()); }

void DocumentView::emitSelectionChanged() { Q_EMIT documentSelectionChanged(); }

void DocumentView::reportFocusOf(QWidget* widget) {
    if (widget != nullptr && widget != this) widget->installEventFilter(this);
}

bool DocumentView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched != this) Q_EMIT focused(this);
    return QWidget::eventFilter(watched, event);
}

void DocumentView::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    Q_EMIT focused(this);
}

NotificationBar::NotificationBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette bar = palette();
    bar.setColor(QPalette::Window, QColor(255, 255, 225));
    bar.setColor(QPalette::WindowText, Qt::black);
    setPalette(bar);
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 3, 6, 3);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout_->addWidget(label_, 1);
}

void NotificationBar::setText(const QString& text) { label_->setText(text); }

QString NotificationBar::text() const { return label_->text(); }

QPushButton* NotificationBar::addButton(const QString& text, QObject* receiver, const char* slot) {
    QPushButton* button = new QPushButton(text, this);
    layout_->addWidget(button);
    if (receiver != nullptr && slot != nullptr) connect(button, SIGNAL(clicked()), receiver, slot);
    return button;
}

DocumentViewWithNotificationBar::DocumentViewWithNotificationBar(int kind, QWidget* parent)
    : DocumentView(kind, parent) {
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    notificationBar_ = new NotificationBar(this);
    notificationBar_->hide();
    layout_->addWidget(notificationBar_);
}

void DocumentViewWithNotificationBar::setContentWidget(QWidget* content) {
    if (content_ != nullptr) {
        layout_->removeWidget(content_);
        delete content_;
    }
    content_ = content;
    if (content_ != nullptr) {
        content_->setParent(this);
        layout_->addWidget(content_, 1);
    }
}

void DocumentViewWithNotificationBar::showNotificationBar() { notificationBar_->show(); }

void DocumentViewWithNotificationBar::hideNotificationBar() { notificationBar_->hide(); }
