// The instantiation stack of the substitution phase: at most INSTANTIATION_DEPTH_LIMIT
// references nested in one another, checked before an entry is written.
#include "compiler/parse/instantiation_stack.h"

#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

instantiation_entry stack[INSTANTIATION_DEPTH_LIMIT];
int32_t depth = 0;

} // namespace

int32_t instantiation_entry_line(const instantiation_entry* entry) {
    if (entry == nullptr || entry->reference == nullptr) return 0;
    if (entry->kind == INSTANTIATION_TYPE) {
        auto* type = static_cast<type_node*>(entry->reference);
        return type->word23.position != nullptr ? type->word23.position->line : type->line;
    }
    auto* value = static_cast<value_node*>(entry->reference);
    parameterized_value_reference* reference = parameterized_reference_of(value);
    return reference != nullptr && reference->position != nullptr ? reference->position->line : value->line;
}

void push_instantiation(int32_t kind, void** slot) {
    if (depth >= INSTANTIATION_DEPTH_LIMIT) {
        int32_t line = instantiation_entry_line(&stack[depth - 1]);
        report_error(ERROR_FATAL, 0, line != 0 ? line : current_token.line, msg::C0458S,
                     INSTANTIATION_DEPTH_LIMIT);
        return; // not reached: a fatal report does not return
    }
    if (kind != INSTANTIATION_TYPE && kind != INSTANTIATION_VALUE) {
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0459S);
        return;
    }
    stack[depth] = instantiation_entry{kind, slot, slot != nullptr ? *slot : nullptr, nullptr};
    ++depth;
}

void pop_instantiation() {
    if (depth <= 0) {
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0460S);
        return;
    }
    --depth;
    stack[depth] = instantiation_entry{};
}

int32_t instantiation_depth() {
    return depth;
}

instantiation_entry* instantiation_entry_at(int32_t index) {
    return index >= 0 && index < depth ? &stack[index] : nullptr;
}

void instantiation_stack_reset() {
    for (int32_t i = 0; i < depth; ++i)
        stack[i] = instantiation_entry{};
    depth = 0;
}
