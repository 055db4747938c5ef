// What the value editor asks of the main window, which sits in a higher tier: the tab groups of
// the editor area (which group holds a view, moving a view into a group, bringing a view
// forward, the current view) and the opening and finding of document views. The main window
// installs its host at start-up; tests install their own. Without a host the comparison keeps
// both editors where they are and Go to Definition and the tracking do nothing.
#pragma once

#include <QString>

class Document;
class DocumentView;
class QWidget;

class ValueEditorHost {
public:
    virtual ~ValueEditorHost() = default;

    // The index of the tab group that holds the view; -1 when none does.
    virtual int tabGroupOf(QWidget* view) = 0;
    // Moves or inserts the view as a tab at `index` (-1: at the end) of group `group`; a group
    // past the last is created.
    virtual void insertEditor(int index, QWidget* view, const QString& tabText, int group) = 0;
    // Makes the view the current tab of its group.
    virtual void activateEditor(QWidget* view) = 0;
    // The view of the current tab of the current group; null when none.
    virtual QWidget* currentEditor() = 0;
    // Opens the document (or brings its open view forward) in group `tabGroup` (-1: the current
    // one, past the last: a new one); the view, null when none could be opened.
    virtual DocumentView* openDocument(Document* document, int flags, int tabGroup) = 0;
    // The open view of the file; null when none.
    virtual DocumentView* findEditor(const QString& path) = 0;

    static void install(ValueEditorHost* host);
    static ValueEditorHost* instance();
};
