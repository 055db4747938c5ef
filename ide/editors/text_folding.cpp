#include "ide/editors/text_folding.h"

#include <QPlainTextEdit>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

TextFolding::TextFolding(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {
    connect(edit_->document(), &QTextDocument::contentsChange, this, &TextFolding::onContentsChange);
    connect(edit_, &QPlainTextEdit::cursorPositionChanged, this, &TextFolding::onCursorPositionChanged);
}

void TextFolding::setRegions(const QVector<Region>& regions) {
    QTextDocument* document = edit_->document();
    // What was folded stays folded where a region of the same level starts on the same line.
    QSet<QPair<int, int>> folded;
    for (int k = 0; k < regions_.size(); ++k) {
        int first = 0;
        int last = 0;
        if (regions_[k].folded && range(k, &first, &last)) folded.insert({first, regions_[k].level});
    }
    regions_.clear();
    regions_.reserve(regions.size());
    const int lines = document->blockCount();
    for (const Region& region : regions) {
        if (region.firstLine < 0 || region.lastLine <= region.firstLine || region.lastLine >= lines) continue;
        Held held;
        held.first = QTextCursor(document->findBlockByNumber(region.firstLine));
        held.last = QTextCursor(document->findBlockByNumber(region.lastLine));
        held.level = region.level;
        held.folded = folded.contains({region.firstLine, region.level});
        regions_.append(held);
    }
    applyVisibility(0, lines - 1);
    Q_EMIT foldingChanged();
}

bool TextFolding::range(int index, int* firstLine, int* lastLine) const {
    if (index < 0 || index >= regions_.size()) return false;
    *firstLine = regions_[index].first.blockNumber();
    *lastLine = regions_[index].last.blockNumber();
    return *lastLine > *firstLine;
}

int TextFolding::lowerBound(int position) const {
    const auto at = std::lower_bound(regions_.begin(), regions_.end(), position,
                                     [](const Held& held, int value) { return held.first.position() < value; });
    return int(at - regions_.begin());
}

QVector<int> TextFolding::regionsStartingAt(const QTextBlock& block) const {
    QVector<int> found;
    const int end = block.position() + block.length();
    for (int k = lowerBound(block.position()); k < regions_.size() && regions_[k].first.position() < end; ++k) {
        int first = 0;
        int last = 0;
        if (range(k, &first, &last)) found.append(k);
    }
    return found;
}

bool TextFolding::startsFoldedRegion(const QTextBlock& block) const {
    for (int k : regionsStartingAt(block))
        if (regions_[k].folded) return true;
    return false;
}

void TextFolding::fold(int index) { setFolded(index, true); }
void TextFolding::unfold(int index) { setFolded(index, false); }

void TextFolding::toggle(int index) {
    if (index >= 0 && index < regions_.size()) setFolded(index, !regions_[index].folded);
}

void TextFolding::setFolded(int index, bool folded) {
    int first = 0;
    int last = 0;
    if (!range(index, &first, &last) || regions_[index].folded == folded) return;
    regions_[index].folded = folded;
    if (folded) {
        // The cursor leaves the lines about to be hidden for the end of the first one.
        const int line = edit_->textCursor().blockNumber();
        if (line > first && line <= last) {
            QTextCursor cursor(edit_->document()->findBlockByNumber(first));
            cursor.movePosition(QTextCursor::EndOfBlock);
            edit_->setTextCursor(cursor);
        }
    }
    applyVisibility(first, last);
    Q_EMIT foldingChanged();
}

void TextFolding::foldAll(int level) {
    bool changed = false;
    for (int k = 0; k < regions_.size(); ++k) {
        int first = 0;
        int last = 0;
        if (regions_[k].level != level || regions_[k].folded || !range(k, &first, &last)) continue;
        regions_[k].folded = true;
        changed = true;
    }
    if (!changed) return;
    applyVisibility(0, edit_->document()->blockCount() - 1);
    // A cursor now on a hidden line goes to the end of the nearest line shown above it.
    QTextBlock block = edit_->textCursor().block();
    while (block.isValid() && !block.isVisible()) block = block.previous();
    if (block.isValid() && block != edit_->textCursor().block()) {
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        edit_->setTextCursor(cursor);
    }
    edit_->ensureCursorVisible();
    Q_EMIT foldingChanged();
}

void TextFolding::unfoldAll() {
    bool changed = false;
    for (Held& held : regions_) {
        changed = changed || held.folded;
        held.folded = false;
    }
    if (!changed) return;
    applyVisibility(0, edit_->document()->blockCount() - 1);
    Q_EMIT foldingChanged();
}

void TextFolding::applyVisibility(int firstLine, int lastLine) {
    QTextDocument* document = edit_->document();
    firstLine = qMax(0, firstLine);
    lastLine = qMin(lastLine, document->blockCount() - 1);
    if (lastLine < firstLine) return;
    QVector<char> hidden(lastLine - firstLine + 1, 0);
    for (const Held& held : regions_) {
        if (!held.folded) continue;
        const int first = held.first.blockNumber();
        const int last = held.last.blockNumber();
        for (int line = qMax(first + 1, firstLine); line <= qMin(last, lastLine); ++line)
            hidden[line - firstLine] = 1;
    }
    QTextBlock block = document->findBlockByNumber(firstLine);
    const int from = block.position();
    int to = from;
    bool changed = false;
    for (int line = firstLine; line <= lastLine && block.isValid(); ++line, block = block.next()) {
        const bool visible = hidden[line - firstLine] == 0;
        if (block.isVisible() != visible) {
            block.setVisible(visible);
            changed = true;
        }
        to = block.position() + block.length();
    }
    // The layout takes the new heights of the lines; the view repaints.
    if (changed) document->markContentsDirty(from, qMin(to, document->characterCount()) - from);
    edit_->viewport()->update();
}

void TextFolding::onContentsChange(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved);
    if (regions_.isEmpty()) return;
    QTextDocument* document = edit_->document();
    const int firstChanged = document->findBlock(position).blockNumber();
    const QTextBlock end = document->findBlock(position + charsAdded);
    const int lastChanged = end.isValid() ? end.blockNumber() : document->blockCount() - 1;
    int showFrom = -1;
    int showTo = -1;
    for (Held& held : regions_) {
        if (!held.folded) continue;
        const int first = held.first.blockNumber();
        const int last = held.last.blockNumber();
        if (last > first && (last < firstChanged || first > lastChanged)) continue;
        held.folded = false;
        showFrom = showFrom < 0 ? first : qMin(showFrom, first);
        showTo = qMax(showTo, qMax(first, last));
    }
    if (showFrom < 0) return;
    applyVisibility(showFrom, showTo);
    Q_EMIT foldingChanged();
}

void TextFolding::onCursorPositionChanged() {
    const QTextBlock block = edit_->textCursor().block();
    if (regions_.isEmpty() || block.isVisible()) return;
    const int line = block.blockNumber();
    int showFrom = -1;
    int showTo = -1;
    for (Held& held : regions_) {
        if (!held.folded) continue;
        const int first = held.first.blockNumber();
        const int last = held.last.blockNumber();
        if (line <= first || line > last) continue;
        held.folded = false;
        showFrom = showFrom < 0 ? first : qMin(showFrom, first);
        showTo = qMax(showTo, last);
    }
    if (showFrom < 0) return;
    applyVisibility(showFrom, showTo);
    edit_->ensureCursorVisible();
    Q_EMIT foldingChanged();
}
