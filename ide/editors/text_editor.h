// The text editor: a plain-text edit inside a document view. It reads and writes its document's
// file with the application's text codec, uses the application's tab size, reports its cursor
// as line and column counted from 1, keeps the line deltas of the edits made since the last
// compilation (so that message line numbers of the compiled text still find their lines), and
// offers Go to Definition and Find All References in its context menu.
//
// An ASN.1 file is highlighted, and its modules and assignments fold in a margin left of the
// text. Both take what they know of the names and the regions from the file's syntax outline,
// which the editor asks the project for when the file is shown or saved and the outline is
// older than the file; between two outlines the highlighting and the regions follow the edits.
#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTextBlock>
#include <QVector>

#include "ide/editors/document_view.h"

class QAction;
class QMenu;
class QTextCodec;
class Asn1File;
class Asn1Highlighter;
class TextFolding;

// The plain-text edit inside a text editor: it reports its focus to the editor, builds the
// editor's context menu, and draws the fold margin and the marks of folded lines.
class TextEditorEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEditorEdit(QWidget* parent = nullptr);

    // The folding that the margin shows and changes; null hides the margin.
    void setFolding(TextFolding* folding);
    // The margin left of the text (hidden without a folding).
    QWidget* foldMargin() const { return foldMargin_; }
    // The line shown at a height of the viewport (or the margin); invalid below the text.
    QTextBlock blockAt(int y) const;
    // The rectangle of a line in viewport coordinates (empty for a hidden one).
    QRect lineRect(const QTextBlock& block) const;
    // What the margin does: its picture, and a click on a line that starts a region.
    void paintFoldMargin(QPaintEvent* event);
    void foldMarginPressed(QMouseEvent* event);

Q_SIGNALS:
    void contextMenuWanted(QContextMenuEvent* event);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int foldMarginWidth() const;
    void placeFoldMargin();
    void onUpdateRequest(const QRect& rect, int dy);

    QWidget* foldMargin_;
    TextFolding* folding_ = nullptr;
};

class TextEditor : public DocumentView {
    Q_OBJECT
public:
    // One edit since the last compilation, in the lines of the text as it was before the edit
    // (counted from 1): it ran from `line` over `removed` line breaks and put `added` line breaks
    // in their place; the old lines firstEdited to lastEdited changed (none when lastEdited <
    // firstEdited: only whole lines were inserted). Lines after the edit moved by added - removed.
    struct LineDelta {
        int line = 0;
        int removed = 0;
        int added = 0;
        int firstEdited = 0;
        int lastEdited = -1;
    };

    // Gives the name and cross-reference key of what lies at a character position of the
    // editor's text (an empty key: nothing). The main window installs one that refreshes the
    // project's outline first; without one the editor asks its ASN.1 file's outline directly.
    typedef std::function<QString(TextEditor* editor, int position, QByteArray* key)> NameLookup;

    explicit TextEditor(QWidget* parent = nullptr);
    ~TextEditor() override;

    QPlainTextEdit* textEdit() const { return edit_; }
    TextEditorEdit* editorEdit() const { return edit_; }
    // The folding of the shown text's modules and assignments (no regions for other files).
    TextFolding* folding() const { return folding_; }
    // The highlighter of an ASN.1 file; null for any other text.
    Asn1Highlighter* highlighter() const { return highlighter_; }

    QString viewName() const override;
    // Reads the document's file with the application's codec (its contents when it has no
    // file); throws an `Exception` when the file cannot be read.
    void load(Document* document) override;
    // Writes the text with the application's codec through a temporary file in the target's
    // folder, renamed over the target: a failed write leaves the old file as it was.
    bool save(QString& error) override;
    void markSaved() override;
    // The text document is modified or the view's own flag is set.
    bool isModified() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool canPaste() const override;
    bool canCopy() const override;
    bool canEdit() const override;

    // The cursor's line and column, both counted from 1.
    int cursorLine() const;
    int cursorColumn() const;

    // The edits made since the last compilation, oldest first.
    const QList<LineDelta>& lineDeltas() const { return lineDeltas_; }
    void clearLineDeltas() { lineDeltas_.clear(); }
    // Where a line of the compiled text is now (counted from 1); -1 when that line was
    // edited since the compilation.
    int correctedLine(int line) const;

    // Moves the cursor to the line (from 1) and position within it (from 0; clipped to the
    // line) and selects length characters. With applyLineDeltas the line is one of the compiled
    // text; an edited line shows "The specified text has been changed." in a message box
    // instead. False when the cursor did not move.
    bool goToLine(int line, int pos, bool applyLineDeltas, int length);
    // Puts the cursor at character position pos (clipped to the text), selects length
    // characters to the right when length is not 0 and centres the cursor in the view.
    void selectRange(int pos, int length);

    // The context menu's Go to Definition and Find All References are the main window's actions
    // (ids 24 and 25 of `MainWindowServices::action`), else the editor's own. Each gets, as
    // data, the name and the key of what lies under the cursor.
    static void setNameLookup(const NameLookup& lookup);
    // The name and key under a character position: the installed look-up, or the ASN.1 file's
    // outline.
    QString nameAt(int position, QByteArray* key);
    // The context menu at a point of the text edit (viewport coordinates): the edit commands,
    // then Go to Definition and Find All References.
    QMenu* createContextMenu(const QPoint& position);

Q_SIGNALS:
    // The editor's own navigation actions were chosen (no main-window actions installed).
    void goToDefinitionRequested(const QString& name, const QByteArray& key);
    void findAllReferencesRequested(const QString& name, const QByteArray& key);

public Q_SLOTS:
    void undo() override;
    void redo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    void reload() override;
    void selectAll() override;
    bool find(FindRequestData* request) override;
    // Asks for a line number ("Go to Line", "Line number (1-%1):") and goes there.
    void showGoToLineDialog();
    // Takes the application's tab size again (after the preferences changed).
    void applySettings();
    // Takes the names and the regions of the shown ASN.1 file's outline. The names are taken
    // from any outline; the regions only from one that describes the text shown (not older
    // than the file, and the text unmodified unless the editor has no regions yet): otherwise
    // the regions the editor has, which follow the edits, stay.
    void applyOutline();
    // Asks the project for a new outline of the shown ASN.1 file when the one it has is older
    // than the file (not while a task runs on the worker thread).
    void refreshOutline();
    // Folds every assignment / unfolds everything.
    void foldAll();
    void unfoldAll();

private Q_SLOTS:
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void onOutlineChanged();
    void onModificationChanged(bool modified);

private:
    static QTextCodec* codec();
    void showContextMenu(QContextMenuEvent* event);
    bool readFile(const QString& path, QString& text, QString& error) const;

    TextEditorEdit* edit_;
    QList<LineDelta> lineDeltas_;
    // Set while the editor replaces its whole text (load, reload): no line deltas then.
    bool replacingText_ = false;
    // The file's lines end with CR LF (written back the same way).
    bool crlf_ = false;
    // The length of every line (with its break) as it was before the latest change, so that a
    // change can be placed in the old lines.
    QVector<int> blockLengths_;
    void rememberBlockLengths();
    QAction* ownGoToDefinition_ = nullptr;
    QAction* ownFindAllReferences_ = nullptr;
    QAction* foldAllAction_ = nullptr;
    QAction* unfoldAllAction_ = nullptr;

    Asn1File* shownAsn1File() const;
    // The names of the outline's type and value references, with those its modules import.
    static bool outlineNames(Asn1File* file, QSet<QString>* typeNames, QSet<QString>* valueNames);
    void applyOutlineRegions();

    Asn1Highlighter* highlighter_ = nullptr;
    TextFolding* folding_ = nullptr;
    // The ASN.1 file whose outline changes the editor follows.
    QPointer<Asn1File> outlineFile_;
    bool outlineChangePending_ = false;
};
