// PENDING: comment collection (comment records, their placement and their target
// lists) replaces these bodies. Until then comments are skipped without being kept;
// nothing in this build reads them, since the outputs that carry comments do not exist
// yet. The state is kept so that suspended inputs save and restore it already.
#include "compiler/lex/comment_collection.h"

comment_collection_state comment_collection;

void clear_comment_state() {
    comment_collection = comment_collection_state{};
    comment_collection.on = 1;
}

void set_comment_switch(bool on) {
    comment_collection.on = on ? 1 : 0;
}

void comment_note_token(int32_t) {}
void note_comment_reference(bool) {}
void place_comments(bool, int32_t) {}
void set_comment_target(void**) {}
void comment_begin(int32_t) {}
void comment_append_line() {}
void comment_finish() {}
