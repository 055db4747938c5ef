// PENDING: outline items. Without an outline request no item is ever made, which is
// the right answer; a compilation that asks for the outline stops with an internal
// error, since the outline cannot be built yet.
#include "compiler/basic/option_state.h"
#include "compiler/basic/pending_service.h"
#include "compiler/lex/outline.h"

outline_item* outline_begin(int) {
    if (options.internal & internal_flag::outline_requested) fail_pending_service("the syntax outline");
    return nullptr;
}

void outline_end(outline_item* item, const void*) {
    if (item != nullptr) fail_pending_service("the syntax outline");
}
