#include "ide/app/checkable_combo_box.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>

CheckableComboBoxModel::CheckableComboBoxModel(QObject* parent) : QStandardItemModel(0, 1, parent) {}

QVariant CheckableComboBoxModel::data(const QModelIndex& index, int role) const {
    QVariant value = QStandardItemModel::data(index, role);
    if (role == Qt::CheckStateRole && index.isValid() && !value.isValid())
        return int(Qt::Unchecked);
    return value;
}

bool CheckableComboBoxModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    const bool accepted = QStandardItemModel::setData(index, value, role);
    if (accepted && role == Qt::CheckStateRole) {
        Q_EMIT dataChanged(index, index);
        Q_EMIT checkStateChanged();
    }
    return accepted;
}

CheckableComboBox::CheckableComboBox(QWidget* parent) : QComboBox(parent) {
    auto* model = new CheckableComboBoxModel(this);
    setModel(model);
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    setLineEdit(edit);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &CheckableComboBox::toggleCheckState);
    connect(model, &CheckableComboBoxModel::checkStateChanged, this, &CheckableComboBox::updateLineEditText);
    view()->window()->installEventFilter(this);
    lineEdit()->installEventFilter(this);
    updateLineEditText();
}

QStringList CheckableComboBox::checkedItems() const {
    QStringList texts;
    const QAbstractItemModel* items = model();
    const QModelIndex root = rootModelIndex();
    for (int row = 0; row < items->rowCount(root); ++row) {
        const QModelIndex index = items->index(row, modelColumn(), root);
        if (items->data(index, Qt::CheckStateRole).toInt() == Qt::Checked)
            texts << items->data(index, Qt::DisplayRole).toString();
    }
    return texts;
}

void CheckableComboBox::setItemCheckState(int index, int state) { setItemData(index, state, Qt::CheckStateRole); }

void CheckableComboBox::setSeparator(const QString& separator) {
    if (separator == separator_)
        return;
    separator_ = separator;
    updateLineEditText();
}

void CheckableComboBox::setDefaultText(const QString& text) {
    if (text == defaultText_)
        return;
    defaultText_ = text;
    updateLineEditText();
}

void CheckableComboBox::toggleCheckState(int _index) {
    const QVariant value = itemData(_index, Qt::CheckStateRole);
    if (!value.isValid())
        return;
    const int state = value.toInt() != Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
    setItemData(_index, state, Qt::CheckStateRole);
    Q_EMIT stateChanged(state, _index);
}

void CheckableComboBox::updateLineEditText() {
    const QStringList checked = checkedItems();
    lineEdit()->setText(checked.isEmpty() ? defaultText_ : checked.join(separator_));
}

void CheckableComboBox::hidePopup() {
    if (popupPressArmed)
        QComboBox::hidePopup();
}

bool CheckableComboBox::eventFilter(QObject* watched, QEvent* event) {
    const bool onPopup = watched == view()->window();
    const bool onEdit = watched == lineEdit();
    if (!onPopup && !onEdit)
        return QComboBox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (onPopup)
            popupPressArmed = true;
        else if (!view()->isVisible())
            showPopup();
        break;
    case QEvent::MouseButtonRelease:
        if (onPopup)
            popupPressArmed = false;
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Enter || key == Qt::Key_Return || key == Qt::Key_Escape) {
            QComboBox::hidePopup();
            return key != Qt::Key_Escape;
        }
        if (onEdit && !view()->isVisible())
            showPopup();
        break;
    }
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}
