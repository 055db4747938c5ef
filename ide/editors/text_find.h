// Find and replace over the text of a text edit (the diagnostic view's browser) or of a plain
// text edit (the text editor, the trace view), for the requests of the Find and Replace dialog.
//
// A search starts at the text cursor and runs in the request's direction; when it reaches the
// end (or the start, searching up) without a match, it goes on from the other end and, when it
// finds something there, says "Passed the end of the document". Replace first replaces the
// selection when it is a match, then finds the next one; Replace All replaces every match of
// the whole text in one undo step and says "%1 occurrence(s) were replaced". A read-only edit
// replaces nothing. The found text is selected and its rectangle on the screen is written
// into the request.
#pragma once

class QPlainTextEdit;
class QTextEdit;
struct FindRequestData;

// Each returns true when the text was found (for Replace All: at least one was replaced).
bool findAndReplaceInTextEdit(QTextEdit* edit, FindRequestData* request);
bool findAndReplaceInPlainTextEdit(QPlainTextEdit* edit, FindRequestData* request);
