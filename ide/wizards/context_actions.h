// What the project tree's context-menu lists are made of: the main window's actions by id
// and separator entries. Each list gets separators of its own (two lists never share one, so a
// separator is never an action that two lists have in common); they are held by one holder
// object, which the project pane empties after each menu.
#pragma once

#include <QList>

class QAction;

// The main window's action with the id; null without a main window or for an unknown id.
QAction* mainWindowAction(int id);
// Appends the main window's action with the id to the list when there is one.
void appendMainWindowAction(QList<QAction*>& list, int id);
// A new separator entry, owned by the separator holder.
QAction* newSeparatorAction();
// Deletes every separator entry made so far.
void releaseSeparatorActions();
