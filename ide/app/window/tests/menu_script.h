// Answers the next popup menu of a test: records its title and items and picks one item by its
// text (Return on it), or closes the menu with Escape when the choice is empty or not offered.
#pragma once

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

struct MenuScript {
    bool opened = false;
    QString title;
    QStringList items;     // action texts in order, "-" for a separator
    QStringList disabled;  // texts of the disabled items

    void answerNext(const QString& choice) {
        QTimer::singleShot(0, [this, choice] { poll(choice, 0); });
    }

private:
    void poll(const QString& choice, int tries) {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (menu == nullptr) {
            if (tries < 200)
                QTimer::singleShot(10, [this, choice, tries] { poll(choice, tries + 1); });
            return;
        }
        opened = true;
        title = menu->title();
        QAction* pick = nullptr;
        for (QAction* action : menu->actions()) {
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!action->isSeparator() && !action->isEnabled())
                disabled << action->text();
            if (!action->isSeparator() && action->isEnabled() && !choice.isEmpty() && action->text() == choice)
                pick = action;
        }
        if (pick != nullptr) {
            menu->setActiveAction(pick);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            QTest::keyClick(menu, Qt::Key_Escape);
        }
    }
};
