// The base of every document editor (text, value and hex editors): a widget that shows one
// `Document` and knows the view kind it was made for. The main window drives every editor
// through the operations declared here: loading and saving, the modified state, the edit
// queries that enable its actions, the edit slots and the search.
#pragma once

#include <QString>
#include <QWidget>

class Document;
class NotificationBar;
class QVBoxLayout;
struct FindRequestData;

class DocumentView : public QWidget {
    Q_OBJECT
public:
    // The view kinds: 0 lets the document decide, then the text, value and hex editors.
    enum Kind { DefaultKind = 0, TextKind = 1, ValueKind = 2, HexKind = 3 };

    explicit DocumentView(int kind, QWidget* parent = nullptr);
    ~DocumentView() override;

    // The shown document (may be null) and the kind the view was made for.
    Document* document() const { return document_; }
    int kind() const { return kind_; }

    // The view's name for the user ("Document View" in the base).
    virtual QString viewName() const;
    // Shows the document: the base stores it, titles the window with its file name and clears
    // the modified flag. May throw an `Exception` when the document cannot be read.
    virtual void load(Document* document);
    // Stores the shown document without reading it again.
    virtual void setDocument(Document* document);
    // Writes the shown content to the document's path; false with the reason in error. The base
    // writes nothing and succeeds.
    virtual bool save(QString& error);
    // Marks the shown content as saved (after the document was saved under another name).
    virtual void markSaved();
    // The base answers its own modified flag.
    virtual bool isModified() const;
    virtual bool canUndo() const;
    virtual bool canRedo() const;
    virtual bool canPaste() const;
    // A selection exists.
    virtual bool canCopy() const;
    // Can copy and the document is not read-only.
    virtual bool canEdit() const;
    virtual bool canSelectAll() const;

    bool isUndoAvailable() const { return canUndo(); }
    bool isRedoAvailable() const { return canRedo(); }

    // Sets the view's own modified flag; when the flag changed, emits `changed` with the view's
    // modified state (`isModified`).
    void setModified(bool modified);

Q_SIGNALS:
    void cursorPositionChanged();
    void changed(bool modified);
    // The view (or the widget inside it that takes the keyboard) got the focus.
    void focused(QWidget* view);
    void documentSelectionChanged();

public Q_SLOTS:
    virtual void undo();
    virtual void redo();
    virtual void cut();
    virtual void copy();
    virtual void paste();
    // Reads the document again (the base loads it anew); may throw an `Exception`.
    virtual void reload();
    virtual void selectAll();
    // Looks for the request's text; true when found. The base finds nothing.
    virtual bool find(FindRequestData* request);
    // The main window moved the focus to another view.
    virtual void onFocusOut();
    // Emits `changed` with the current modified state.
    void emitChanged();
    void emitSelectionChanged();

protected:
    // Emits `focused(this)` whenever the widget receives the keyboard focus: the view's inner
    // editor calls this for itself.
    void reportFocusOf(QWidget* widget);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    // The view's own modified flag (a text editor's text document keeps one more).
    bool modifiedFlag() const { return modified_; }

private:
    Document* document_ = nullptr;
    int kind_;
    bool modified_ = false;
};

// The bar of a view that shows a message with buttons above the view's content.
class NotificationBar : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBar(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    // Adds a button after the message; connected to slot of receiver when both are given.
    class QPushButton* addButton(const QString& text, QObject* receiver = nullptr, const char* slot = nullptr);

private:
    class QLabel* label_;
    class QHBoxLayout* layout_;
};

// A view whose content sits below a notification bar (hidden at start).
class DocumentViewWithNotificationBar : public DocumentView {
    Q_OBJECT
public:
    explicit DocumentViewWithNotificationBar(int kind, QWidget* parent = nullptr);

    NotificationBar* notificationBar() const { return notificationBar_; }
    // Places the content widget below the bar (the view takes it over).
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return content_; }

public Q_SLOTS:
    void showNotificationBar();
    void hideNotificationBar();

private:
    QVBoxLayout* layout_;
    NotificationBar* notificationBar_;
    QWidget* content_ = nullptr;
};
