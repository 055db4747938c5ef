#include "ide/editors/text_find.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "ide/app/find_request_data.h"
#include "ide/app/prompt_service.h"

namespace {

QTextDocument::FindFlags findFlags(const FindRequestData& request, bool backward) {
    QTextDocument::FindFlags flags;
    if (request.caseSensitive) flags |= QTextDocument::FindCaseSensitively;
    if (request.wholeWords) flags |= QTextDocument::FindWholeWords;
    if (backward) flags |= QTextDocument::FindBackward;
    return flags;
}

// True when the cursor's selection is exactly one match of the request (the whole-word option
// is checked by searching the selection's own start).
bool selectionMatches(QTextDocument* document, const QTextCursor& selection, const FindRequestData& request) {
    if (!selection.hasSelection() || request.findText.isEmpty()) return false;
    QTextCursor start(document);
    start.setPosition(selection.selectionStart());
    const QTextCursor found = document->find(request.findText, start, findFlags(request, false));
    return !found.isNull() && found.selectionStart() == selection.selectionStart() &&
           found.selectionEnd() == selection.selectionEnd();
}

// The next match from the cursor in the request's direction, going round the document once.
QTextCursor findNext(QTextDocument* document, const QTextCursor& from, const FindRequestData& request,
                     bool* wrapped) {
    *wrapped = false;
    const QTextDocument::FindFlags flags = findFlags(request, request.searchUp);
    QTextCursor found = document->find(request.findText, from, flags);
    if (found.isNull()) {
        QTextCursor other(document);
        other.movePosition(request.searchUp ? QTextCursor::End : QTextCursor::Start);
        found = document->find(request.findText, other, flags);
        *wrapped = !found.isNull();
    }
    return found;
}

QWidget* dialogParent(QWidget* edit) { return edit->window(); }

// The shared work over either kind of edit; Edit is QTextEdit or QPlainTextEdit.
template <typename Edit>
bool findAndReplace(Edit* edit, FindRequestData* request) {
    if (edit == nullptr || request == nullptr || request->findText.isEmpty()) return false;
    QTextDocument* document = edit->document();
    const bool editable = !edit->isReadOnly();

    if (request->kind == FindRequestData::ReplaceAll) {
        if (!editable) return false;
        int count = 0;
        QTextCursor group(document);
        group.beginEditBlock();
        QTextCursor at(document);
        const QTextDocument::FindFlags flags = findFlags(*request, false);
        for (;;) {
            QTextCursor found = document->find(request->findText, at, flags);
            if (found.isNull()) break;
            found.insertText(request->replacementText);
            ++count;
            at = found;  // continues after the inserted text
        }
        group.endEditBlock();
        if (count > 0) {
            PromptService::information(dialogParent(edit), QObject::tr("Find and Replace"),
                                       QObject::tr("%1 occurrence(s) were replaced").arg(count));
        }
        return count > 0;
    }

    QTextCursor cursor = edit->textCursor();
    if (request->kind == FindRequestData::Replace && editable && selectionMatches(document, cursor, *request)) {
        cursor.insertText(request->replacementText);
        if (request->searchUp) cursor.setPosition(cursor.position() - request->replacementText.size());
        edit->setTextCursor(cursor);
    } else if (cursor.hasSelection()) {
        // Search from the selection's far side in the direction of the search.
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        cursor.setPosition(request->searchUp ? start : end);
    }

    bool wrapped = false;
    const QTextCursor found = findNext(document, cursor, *request, &wrapped);
    if (found.isNull()) return false;
    edit->setTextCursor(found);
    edit->ensureCursorVisible();
    const QRect local = edit->cursorRect(found);
    QTextCursor startCursor = found;
    startCursor.setPosition(found.selectionStart());
    const QRect startRect = edit->cursorRect(startCursor);
    const QRect area = local.united(startRect);
    request->foundRect = QRect(edit->viewport()->mapToGlobal(area.topLeft()), area.size());
    if (wrapped)
        PromptService::information(dialogParent(edit), QObject::tr("Find and Replace"),
                                   QObject::tr("Passed the end of the document"));
    return true;
}

}  // namespace

bool findAndReplaceInTextEdit(QTextEdit* edit, FindRequestData* request) { return findAndReplace(edit, request); }

bool findAndReplaceInPlainTextEdit(QPlainTextEdit* edit, FindRequestData* request) {
    return findAndReplace(edit, request);
}
