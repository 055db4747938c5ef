// The folding of a plain-text edit: regions of whole lines that fold to their first line. A
// region is held by two cursors of the document, at the start of its first and of its last
// line, so it follows every edit without being worked out again; a region whose first and last
// line an edit has merged is no longer foldable. Folding hides the lines after the first;
// regions nest (a module holds its assignments), and unfolding one shows its lines except those
// of the regions inside it that stay folded. An edit that touches a folded region unfolds it,
// and so does a cursor that lands on a hidden line (Go to Line, Find).
#pragma once

#include <QObject>
#include <QTextCursor>
#include <QVector>

class QPlainTextEdit;
class QTextBlock;

class TextFolding : public QObject {
    Q_OBJECT
public:
    // A region as it is given: its first and last line (block numbers, from 0) and its level
    // (0 the outermost, such as a module; 1 the regions inside, such as assignments).
    struct Region {
        int firstLine = 0;
        int lastLine = 0;
        int level = 0;
    };

    explicit TextFolding(QPlainTextEdit* edit);

    // Replaces the regions (in document order; those with lastLine <= firstLine or past the
    // text are left out). A new region that starts on the line and has the level of a folded
    // one stays folded; every other line shows.
    void setRegions(const QVector<Region>& regions);
    void clear() { setRegions({}); }
    int count() const { return regions_.size(); }

    // The region's lines as they are now; false when edits have merged them into one.
    bool range(int index, int* firstLine, int* lastLine) const;
    int level(int index) const { return regions_.at(index).level; }
    bool isFolded(int index) const { return regions_.at(index).folded; }
    // The regions whose first line is the block, outermost first.
    QVector<int> regionsStartingAt(const QTextBlock& block) const;
    // True when some folded region starts on the block.
    bool startsFoldedRegion(const QTextBlock& block) const;

    // Folding moves a text cursor that was on a hidden line to the end of the first line.
    void fold(int index);
    void unfold(int index);
    void toggle(int index);
    // Folds every region of the level; unfolds every region.
    void foldAll(int level);
    void unfoldAll();

Q_SIGNALS:
    // Lines were hidden or shown, or the regions changed.
    void foldingChanged();

private:
    struct Held {
        QTextCursor first;
        QTextCursor last;
        int level = 0;
        bool folded = false;
    };
    void setFolded(int index, bool folded);
    // Shows or hides each line from firstLine to lastLine by the folded regions around it.
    void applyVisibility(int firstLine, int lastLine);
    void onContentsChange(int position, int charsRemoved, int charsAdded);
    void onCursorPositionChanged();
    // The first index whose region starts at or after the character position.
    int lowerBound(int position) const;

    QPlainTextEdit* edit_;
    QVector<Held> regions_;
};
