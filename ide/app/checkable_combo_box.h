// A combo box whose items carry check boxes: choosing an item toggles it, the list stays open
// while the user clicks items, and the read-only edit field lists the checked items joined by a
// separator (or shows a default text when none is checked). The value editor's cell editors use
// it for sets of named bits and similar multiple choices.
#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QStringList>

// The item model of a checkable combo box: every item answers a check state, and a change of
// one is announced as `checkStateChanged`.
class CheckableComboBoxModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit CheckableComboBoxModel(QObject* parent = nullptr);

    // Qt::Unchecked for the check-state role of a valid index that has none of its own.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

Q_SIGNALS:
    void checkStateChanged();
};

class CheckableComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CheckableComboBox(QWidget* parent = nullptr);

    // The display texts of the checked items, in model order.
    QStringList checkedItems() const;
    void setItemCheckState(int index, int state);

    QString separator() const { return separator_; }
    void setSeparator(const QString& separator);
    QString defaultText() const { return defaultText_; }
    void setDefaultText(const QString& text);

    // Closes the list only when the user pressed the mouse on the popup outside the items, so
    // that a click on an item toggles it and leaves the list open.
    void hidePopup() override;

Q_SIGNALS:
    void stateChanged(int _state, int _index);

public Q_SLOTS:
    void toggleCheckState(int _index);
    void updateLineEditText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString separator_ = QStringLiteral(",");
    QString defaultText_;
    bool popupPressArmed = false;
};
