// The widget tree of the project settings dialog: the navigation tree, the stack of 34
// option pages and the dialog's buttons. setupUi builds it once into the dialog it is
// given; retranslateUi sets every text, tool tip, option status tip and string property.
// The option widgets are reached by object name (widget(), or findChild on the dialog).
#pragma once

#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <vector>

class QButtonGroup;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QObject;
class QPushButton;
class QSpacerItem;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QWidget;

class Ui_ProjectSettingsDialog {
public:
    QGridLayout* gridLayout_46 = nullptr;
    QPushButton* saveAsDefaultButton = nullptr;
    QTreeWidget* settingsTreeWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* applyButton = nullptr;
    QPushButton* helpButton = nullptr;
    QStackedWidget* settingsStackedWidget = nullptr;
    QTabWidget* compatTabWidget = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    std::vector<QWidget*> pages; // in stack order

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);

    // The widget or page of that object name, or null.
    QWidget* widget(const QString& name) const { return byName_.value(name); }
    template <class T> T* widget(const QString& name) const { return qobject_cast<T*>(widget(name)); }

    // Every object the form created, in the order of creation: widgets, layouts and the
    // button group. Spacer items are not objects: spacers() holds them, in the same order.
    const std::vector<QObject*>& members() const { return members_; }
    const std::vector<QSpacerItem*>& spacers() const { return spacers_; }
    int spacerCount() const { return int(spacers_.size()); }

private:
    QHash<QString, QWidget*> byName_;
    std::vector<QObject*> members_;
    std::vector<QSpacerItem*> spacers_; // owned by their layouts
    int layoutNumber_ = 0;
    friend struct SettingsFormBuilder;
};
