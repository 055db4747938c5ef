// Reading deferred values again once their type is known: resolve_deferred_values walks
// the deferred list of a type reference that has just been defined, checks that every
// value waiting there fits the kind of the type ("C0116E"), converts values read without
// their type where the kinds allow it, and reads the kept texts for the type.
//
// A re-read restores a saved position and ends it again on every exit (reread below).
// While a module is parsed and no other re-read is under way the parse is speculative: an
// error then abandons it without a message (the parse that called for the re-read must
// not be recovered in the middle of saved text), and the text is read once more under
// the construct recovery point so that what is wrong with it is reported.
#include <string>

#include "compiler/check/constraint_element_checks.h"
#include "compiler/parse/constraint_parser.h"
#include "compiler/parse/constraint_parser_parts.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/check/information_object_fields.h"
#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/basic/num_value.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/parse/token_expectation.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/recovery.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/ast/module_record.h"
#include "compiler/parse/parameter_substitution.h"
#include "compiler/parse/parameterized_assignments.h"
#include "compiler/parse/value_parser.h"
#include "compiler/parse/xml_values.h"

bool value_redeferred = false;

namespace {

// --- Re-reading saved text ---------------------------------------------------------------

// Restores a saved position for the lifetime of the object and ends the re-read on every
// exit: finish() ends it normally; an exception unwinds the inputs it suspended.
class reread {
public:
    explicit reread(const source_position* position) : depth_(input_depth()) {
        restore_position(position);
        pushed_ = input_depth() > depth_;
    }
    ~reread() {
        if (done_) return;
        try {
            if (pushed_)
                while (input_depth() > depth_)
                    end_input();
            else
                end_input();
        } catch (const recovery_jump&) {
            // An exception is already on its way; the failure to go back adds nothing.
        }
    }
    reread(const reread&) = delete;
    reread& operator=(const reread&) = delete;

    void finish() {
        done_ = true;
        end_input();
    }

private:
    int depth_;
    bool pushed_ = false;
    bool done_ = false;
};

// Whether a re-read at this moment is speculative: a module is being parsed and no other
// re-read is under way.
bool reread_is_speculative() {
    return module_being_parsed != nullptr && input_depth() == 0 && !recovery_state.speculative_active;
}

// The tokens after which a value's text ends an assignment.
bool ends_assignment(int32_t code) {
    return code == TK_TYPEREFERENCE || code == TK_VALUEREFERENCE || code == TK_END || code == TK_EOF;
}

// Runs `parse` on the saved text: speculatively when that applies (a failure sets
// *failed, and the text is read again under the construct recovery point so that its
// errors are reported), otherwise plainly. Gives what `parse` gave, or none.
template <typename Result, typename Parse>
Result* reread_text(const source_position* position, bool* failed, Parse parse) {
    auto attempt = [&](bool speculative) -> Result* {
        reread text(position);
        scoped_recovery_flag spec(recovery_state.speculative_active,
                                  speculative || recovery_state.speculative_active);
        Result* result = parse();
        if (ends_assignment(position->token_code) && current_token.code != position->token_code)
            syntax_error_expecting_text("an assignment statement or 'END'", EXPECTING_SYNTAX);
        text.finish();
        return result;
    };
    if (!reread_is_speculative()) return attempt(false);
    try {
        return attempt(true);
    } catch (const speculative_jump&) {}
    // Read it again reporting what is wrong with it: an error that does not stop the
    // parse leaves its value; a syntax error abandons the text.
    try {
        scoped_recovery_flag in_construct(recovery_state.in_construct, true);
        scoped_recovery_flag armed(recovery_state.construct_armed, true);
        return attempt(false);
    } catch (const construct_jump&) {}
    if (failed != nullptr) *failed = true;
    return nullptr;
}

// Copies a value read from saved text into the deferred node that stood for it, so that
// every holder of the node sees the value.
void adopt_parsed_value(value_node* node, const value_node* parsed) {
    node->type = parsed->type;
    if (parsed->name != nullptr) node->name = parsed->name;
    for (int i = 0; i < 5; ++i)
        node->payload[i] = parsed->payload[i];
    uint32_t kept = node->flags & (VALUE_FLAG_ASSIGNED | VALUE_FLAG_IN_OBJECT);
    node->flags = kept | (parsed->flags & ~(VALUE_FLAG_DEFERRED | VALUE_FLAG_OWN_TYPE | VALUE_FLAG_WRAPPED));
    node->owner = parsed->owner;
}

// The forms that have a value reader.
bool form_has_reader(int32_t form) {
    switch (form) {
    case FORM_BOOLEAN:
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_ENUMERATED:
    case FORM_REAL:
    case FORM_MACRO_INSTANCE:
    case FORM_CLASS:
    case FORM_OPEN_TYPE:
    case FORM_TYPE_FIELD:
    case FORM_RELATIVE_OID:
    case FORM_TIME:
        return true;
    default:
        return false;
    }
}

const char* name_of(const type_node* type) {
    if (type != nullptr && type->form == FORM_REFERENCE && type->payload[0].name != nullptr)
        return type->payload[0].name->text;
    return type_name_for_messages(const_cast<type_node*>(type));
}

// --- Kinds of waiting values ---------------------------------------------------------------

enum mismatch_kind : int {
    KIND_INTEGER,
    KIND_BOOLEAN,
    KIND_NULL,
    KIND_BIT_OR_OCTET,
    KIND_CHARACTER_STRING,
    KIND_REAL,
    KIND_CONTENTS,
    KIND_COUNT
};

// The kind texts of C0116E, by mismatch_kind.
const char* const kind_texts[KIND_COUNT] = {
    /* 0 */ "an INTEGER",
    /* 1 */ "a BOOLEAN",
    /* 2 */ "a NULL",
    /* 3 */ "a BIT or OCTET",
    /* 4 */ "a character string",
    /* 5 */ "a REAL",
    /* 6 */ "ContentsConstraint",
};

// The state of one resolve_deferred_values call.
struct resolution {
    type_node* reference;
    type_node* target;   // the reference's definition
    type_node* resolved; // the target resolved
    bool reported[KIND_COUNT] = {};
    bool stopped = false; // a speculative parse failed
};

void report_mismatch(resolution& r, mismatch_kind kind, int32_t line) {
    if (r.reported[kind]) return;
    r.reported[kind] = true;
    report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, line, msg::C0116E, name_of(r.reference),
                 kind_texts[kind]);
}

// The contents constraint of the type when it names a contained type, or none.
constraint_node* contents_with_type(type_node* type) {
    type_node* constrained = resolve_to_constrained_type(type);
    if (constrained == nullptr) return nullptr;
    for (constraint_node* e = constrained->payload[0].constraint; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_CONTENTS && e->operand[0].type != nullptr) return e;
    return nullptr;
}

// A REAL value with the number's decimal text; the number zero gives the REAL zero.
void integer_to_real(value_node* value) {
    value->payload[0].real = real_from_number(value->payload[0].number);
    value->type = predefined_real;
}

// A bit or hexadecimal string waiting for a BIT STRING, OCTET STRING or other target.
void resolve_bit_string(resolution& r, value_node* value, type_node* owning, type_node* contents_type) {
    bool containing = value->payload[3].type != nullptr;
    constraint_node* contents = contents_with_type(contents_type);
    if (contents != nullptr) {
        if (containing) {
            type_node* contained_reference = value->payload[3].type;
            if (contained_reference->form == FORM_REFERENCE &&
                contained_reference->payload[1].type == nullptr) {
                contained_reference->payload[1].type = contents->operand[0].type;
                contained_reference->flags &= ~TYPE_FLAG_UNBOUND;
                resolve_deferred_values(contained_reference);
            }
        } else if (contents->operand[1].value == nullptr) {
            const char* found = value->payload[0].number32 == BIT_STRING_BSTRING ? "BSTRING" : "HSTRING";
            report_error(ERROR_PLAIN, 0, value->line, msg::A0120E, "CONTAINING", found);
        }
    } else if (containing) {
        report_mismatch(r, KIND_CONTENTS, value->line);
        return;
    }
    if (r.resolved->form == FORM_BIT_STRING) {
        value->type = owning;
        return;
    }
    if (r.resolved->form == FORM_OCTET_STRING) {
        // The same octets as an OCTET STRING value.
        int32_t notation = value->payload[0].number32;
        value->payload[0] = value->payload[1];
        value->payload[1].word = nullptr;
        value->payload[1].number32 = notation == BIT_STRING_BSTRING ? 1 : 0;
        value->type = owning;
        return;
    }
    report_mismatch(r, KIND_BIT_OR_OCTET, value->line);
}

// What became of one waiting value.
enum cell_outcome {
    CELL_DONE,    // resolved, reported or handed on
    CELL_STOP,    // a speculative parse failed: the walk stops
    CELL_REQUEUE, // its text met a value still deferred: tried again after the others
};

// A kept text read for the owning type.
cell_outcome resolve_kept_text(resolution& r, list_cell* cell, value_node* value, type_node* owning,
                               constraint_node* contents) {
    bool failed = false;
    value_node* parsed = nullptr;
    {
        contents_constraint_current current(contents);
        parsed = parse_deferred_value_text(value, owning, r.resolved, &failed);
    }
    if (value_redeferred) {
        value_redeferred = false;
        return CELL_REQUEUE;
    }
    if (failed) return CELL_STOP;
    if (parsed == nullptr) return CELL_DONE;
    cell->item = parsed;
    if (resolve_type(defining_type_of(parsed)) == nullptr) {
        // Its own type is still not known: it waits on the reference that type waits for,
        // or on the object set being defined when there is no such reference.
        type_node* last = resolve_last_reference();
        if (last != nullptr && last->form == FORM_REFERENCE)
            append_deferred(last, parsed, owning);
        else if (current_object_set != nullptr)
            wait_on_object_set(current_object_set, parsed, owning);
        else
            report_error(ERROR_FATAL, 0, value->line, msg::C0371S);
    }
    return CELL_DONE;
}

// The first contents constraint (kind 18) of a constraint list, or none.
constraint_node* contents_in(constraint_node* list) {
    for (int hops = 0; list != nullptr && hops < 100000; ++hops, list = list->next)
        if (list->kind == CONSTRAINT_CONTENTS) return list;
    return nullptr;
}

// The inner constraint that resolve_deferred_inner_constraint read for a WITH
// COMPONENT(S) item, or none.
constraint_node* inner_constraint_of(const inner_constraint_deferral* record) {
    if (record == nullptr) return nullptr;
    if (record->entry != nullptr) return record->entry->constraint;
    return record->element != nullptr ? record->element->operand[0].element : nullptr;
}

// A SEQUENCE OF or SET OF whose element type does not resolve yet.
bool list_element_unresolved(const type_node* resolved) {
    return (resolved->form == FORM_SEQUENCE_OF || resolved->form == FORM_SET_OF) &&
           resolved->payload[0].type != nullptr && resolve_type(resolved->payload[0].type) == nullptr;
}

// One waiting value.
cell_outcome resolve_cell(resolution& r, list_cell* cell) {
    value_node* value = static_cast<value_node*>(cell->item);
    if (value == nullptr) return CELL_DONE;
    type_node* owning = cell->extra != nullptr ? static_cast<type_node*>(cell->extra) : r.reference;
    type_node* contents_type = owning;
    constraint_node* contents = nullptr;

    if ((value->flags & VALUE_FLAG_WRAPPED) != 0 && value->payload[0].value != nullptr) {
        // Read for a type with a contents constraint that the reference does not have:
        // the inner value is resolved, against the wrapper's type for strings.
        contents_type = value->type;
        value = value->payload[0].value;
    }
    if (value->type != nullptr && value->type->form == FORM_SELECTION) {
        bool failed = false;
        type_node* selection = value->type;
        inner_constraint_deferral* record = inner_constraint_deferral_of(selection);
        bool waits = resolve_deferred_inner_constraint(value, selection, value->payload[0].position, &failed);
        if (!waits && !failed) contents = contents_in(inner_constraint_of(record));
        if (waits || failed || record != nullptr) return failed ? CELL_STOP : CELL_DONE;
        if (type_node* selected = selected_inner_type(selection)) value->type = selected;
        if (value->payload[0].word == nullptr) return CELL_DONE;
        owning = value->type;
    }
    if ((value->flags & VALUE_FLAG_IDENTIFIER) != 0) {
        resolve_named_value(value, owning);
        return CELL_DONE;
    }
    if ((value->flags & VALUE_FLAG_IN_OBJECT) != 0 && list_element_unresolved(r.resolved)) {
        // The element type of the list is not known yet: the value waits on what it waits for.
        type_node* last = resolve_last_reference();
        if (last != nullptr && deferred_list_slot(last) != nullptr) {
            append_deferred(last, value, owning);
            return CELL_DONE;
        }
    }

    type_node* kind_type = defining_type_of(value);
    int32_t kind = kind_type != nullptr ? kind_type->form : FORM_REFERENCE;
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0 || kind == FORM_REFERENCE || kind == FORM_SEQUENCE ||
        kind == FORM_SET || kind == FORM_TYPE_FROM_OBJECT)
        return resolve_kept_text(r, cell, value, owning, contents);

    int32_t target = r.resolved->form;
    switch (kind) {
    case FORM_NULL:
        if (target == FORM_NULL)
            value->type = owning;
        else
            report_mismatch(r, KIND_NULL, value->line);
        return CELL_DONE;
    case FORM_BOOLEAN:
        if (target == FORM_BOOLEAN)
            value->type = owning;
        else
            report_mismatch(r, KIND_BOOLEAN, value->line);
        return CELL_DONE;
    case FORM_STRING:
        if (target == FORM_STRING || target == FORM_USEFUL_TIME || target == FORM_TIME)
            value->type = owning;
        else
            report_mismatch(r, KIND_CHARACTER_STRING, value->line);
        return CELL_DONE;
    case FORM_INTEGER:
        if (target == FORM_INTEGER) {
            value->type = owning;
        } else if (target == FORM_REAL) {
            integer_to_real(value);
            value->type = owning;
        } else if (target != FORM_TIME) {
            report_mismatch(r, KIND_INTEGER, value->line);
        }
        return CELL_DONE;
    case FORM_REAL:
        if (target == FORM_REAL)
            value->type = owning;
        else
            report_mismatch(r, KIND_REAL, value->line);
        return CELL_DONE;
    case FORM_BIT_STRING:
        resolve_bit_string(r, value, owning, contents_type);
        return CELL_DONE;
    default:
        report_error(ERROR_PLAIN, 0, value->line, msg::C0118E, int(kind));
        return CELL_DONE;
    }
}

// Whether the SEQUENCE or SET has a COMPONENTS OF entry whose type does not resolve; the
// reference that entry waits for goes into *waiting.
bool components_of_unresolved(type_node* resolved, type_node** waiting) {
    if (resolved->form != FORM_SEQUENCE && resolved->form != FORM_SET) return false;
    for (component_record* c = resolved->payload[0].component; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_COMPONENTS_OF) continue;
        if (resolve_type(c->type) != nullptr) continue;
        *waiting = resolve_last_reference();
        return true;
    }
    return false;
}

// Puts the cells in front of the deferred list of the node.
void prepend_cells(type_node* node, list_cell* cells) {
    if (cells == nullptr) return;
    list_cell** slot = deferred_list_slot(node);
    if (slot == nullptr) report_error(ERROR_FATAL, 0, current_token.line, msg::C0117S);
    list_cell* tail = cells;
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = *slot;
    list_cell* old_tail = *slot != nullptr ? static_cast<list_cell*>((*slot)->later_3) : nullptr;
    *slot = cells;
    cells->later_3 = old_tail != nullptr ? old_tail : tail;
}

// A WITH COMPONENT(S) item waiting on a reference whose target is a parameterized
// reference: resolved at once when the parameterized definition is known (the mark of
// the definition is its defined flag), otherwise recorded on the definition's pending
// list, the item carrying its saved position, until the definition is read. False for
// any other value or target.
bool with_components_item_under(type_node* target, value_node* value) {
    if (target->form != FORM_PARAMETERIZED || value->type == nullptr ||
        inner_constraint_deferral_of(value->type) == nullptr)
        return false;
    parameterized_assignment* definition = target->payload[1].assignment;
    if (definition == nullptr) return false;
    if ((definition->flags & PARAMETERIZED_DEFINED) == 0) {
        list_append_item(value, definition);
        return true;
    }
    bool failed = false;
    resolve_deferred_inner_constraint(value, value->type, value->payload[0].position, &failed);
    return true;
}

// Nesting of resolve_deferred_values calls (a CONTAINING value resolves its own list).
uint32_t resolution_depth = 0;

class resolution_depth_guard {
public:
    resolution_depth_guard() {
        if (resolution_depth >= uint32_t(VALUE_NESTING_LIMIT))
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0299S, VALUE_NESTING_LIMIT);
        ++resolution_depth;
    }
    ~resolution_depth_guard() { --resolution_depth; }
    resolution_depth_guard(const resolution_depth_guard&) = delete;
    resolution_depth_guard& operator=(const resolution_depth_guard&) = delete;
};

// One pass over the cells taken from the reference. True when the list went to another
// reference (nothing more to do here).
bool resolve_list(type_node* reference, list_cell* cells) {
    resolution r{};
    r.reference = reference;
    r.target = reference->form == FORM_REFERENCE ? reference->payload[1].type : reference->payload[0].type;

    // 1. A target still bound to a parameter: only WITH COMPONENT(S) items under a
    //    parameterized reference and plain identifiers are handled now.
    if (r.target != nullptr && !type_is_parameter_free(r.target, false)) {
        list_cell* kept = nullptr;
        list_cell** kept_tail = &kept;
        for (list_cell* cell = cells; cell != nullptr;) {
            list_cell* next = cell->next;
            value_node* value = static_cast<value_node*>(cell->item);
            if (value != nullptr && with_components_item_under(r.target, value)) {
                freemem(cell);
            } else if (value != nullptr && (value->flags & VALUE_FLAG_IDENTIFIER) != 0 &&
                       resolve_named_value(value, cell->extra != nullptr
                                                      ? static_cast<type_node*>(cell->extra)
                                                      : reference)) {
                freemem(cell);
            } else {
                cell->next = nullptr;
                *kept_tail = cell;
                kept_tail = &cell->next;
            }
            cell = next;
        }
        prepend_cells(reference, kept);
        return true;
    }

    // 2. A target that does not resolve: the list waits on what the target waits for.
    r.resolved = resolve_type(reference);
    if (r.resolved == nullptr) {
        if (r.target != nullptr && r.target->form == FORM_SELECTION) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::C0223E);
            return true;
        }
        type_node* last = resolve_last_reference();
        field_trail* trail = resolve_field_trail();
        if (last == nullptr || last == reference || deferred_list_slot(last) == nullptr) {
            prepend_cells(reference, cells);
            return true;
        }
        bool wrap =
            resolve_to_constrained_type(reference) != nullptr && resolve_to_constrained_type(last) == nullptr;
        for (list_cell* cell = cells; cell != nullptr; cell = cell->next) {
            value_node* value = static_cast<value_node*>(cell->item);
            if (value == nullptr) continue;
            if ((value->flags & VALUE_FLAG_DEFERRED) != 0 && trail != nullptr)
                value->payload[2].trail = trail;
            if (wrap && (value->flags & VALUE_FLAG_WRAPPED) == 0) {
                value_node* wrapper = new_value(reference, nullptr);
                wrapper->payload[0].value = value;
                wrapper->flags |= VALUE_FLAG_WRAPPED;
                cell->item = wrapper;
            }
        }
        prepend_cells(last, cells);
        return true;
    }

    // 3. A SEQUENCE or SET whose COMPONENTS OF waits: the values are read later, each
    //    for its own type.
    type_node* waiting = nullptr;
    if (components_of_unresolved(r.resolved, &waiting) && waiting != nullptr && deferred_list_slot(waiting)) {
        for (list_cell* cell = cells; cell != nullptr; cell = cell->next) {
            value_node* value = static_cast<value_node*>(cell->item);
            if (value != nullptr && (value->flags & VALUE_FLAG_DEFERRED) != 0)
                value->flags |= VALUE_FLAG_OWN_TYPE;
            if (cell->extra == nullptr) cell->extra = reference;
        }
        prepend_cells(waiting, cells);
        return true;
    }

    // 4. Every waiting value against the kind of the target. A value whose text met a
    //    value still deferred goes to the end, to be tried after the others; when every
    //    cell left has been put back since the last one that was settled, the first of
    //    them counts as the last cell (C0371S) so that the walk ends.
    int32_t left = 0;
    for (list_cell* cell = cells; cell != nullptr; cell = cell->next)
        ++left;
    int32_t put_back = 0;
    while (cells != nullptr) {
        list_cell* cell = cells;
        cells = cell->next;
        cell->next = nullptr;
        cell_outcome outcome = r.stopped ? CELL_DONE : resolve_cell(r, cell);
        if (outcome == CELL_STOP) r.stopped = true;
        if (outcome == CELL_REQUEUE) {
            if (cells == nullptr || put_back >= left - 1) {
                report_error(ERROR_PLAIN, 0, current_token.line, msg::C0371S);
            } else {
                ++put_back;
                list_cell* tail = cells;
                while (tail->next != nullptr)
                    tail = tail->next;
                tail->next = cell;
                continue;
            }
        } else {
            put_back = 0;
        }
        --left;
        freemem(cell);
    }
    return false;
}

// --- WITH COMPONENT(S) items whose parent was not known -----------------------------------

// Queues the item again on what the type waits for: the node collect_deferred_for finds,
// else the last reference its resolution passed. False when there is neither.
bool wait_again(value_node* item, type_node* type) {
    if (collect_deferred_for(type, item, nullptr) != nullptr) return true;
    resolve_type(type);
    type_node* last = resolve_last_reference();
    if (last == nullptr || deferred_list_slot(last) == nullptr) return false;
    append_deferred(last, item, nullptr);
    return true;
}

// --- The fit test --------------------------------------------------------------------------

// The forms whose values may be written in braces.
bool braces_can_write(int32_t form) {
    switch (form) {
    case FORM_BIT_STRING:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_CHOICE:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_REAL:
    case FORM_CLASS:
    case FORM_RELATIVE_OID:
    case FORM_EXTERNAL:
        return true;
    default:
        return false;
    }
}

bool value_fits(const value_node* value, int32_t target, int depth) {
    if ((value->flags & VALUE_FLAG_IDENTIFIER) != 0) return true; // it may name any value
    if ((value->flags & VALUE_FLAG_WRAPPED) != 0 && value->payload[0].value != nullptr && depth < 8)
        return value_fits(value->payload[0].value, target, depth + 1);
    int32_t kind = value->type != nullptr ? value->type->form : FORM_REFERENCE;
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0 || kind == FORM_REFERENCE || kind == FORM_SEQUENCE ||
        kind == FORM_SET || kind == FORM_TYPE_FROM_OBJECT)
        return braces_can_write(target);
    switch (kind) {
    case FORM_NULL:
    case FORM_BOOLEAN:
    case FORM_REAL:
        return target == kind;
    case FORM_STRING:
        return target == FORM_STRING || target == FORM_USEFUL_TIME || target == FORM_TIME;
    case FORM_INTEGER:
        return target == FORM_INTEGER || target == FORM_REAL || target == FORM_TIME;
    case FORM_BIT_STRING:
        return target == FORM_BIT_STRING || target == FORM_OCTET_STRING;
    default:
        return false;
    }
}

} // namespace

type_node* selected_inner_type(const type_node* selection) {
    return selection != nullptr && selection->form == FORM_SELECTION ? selection->payload[3].type : nullptr;
}

bool resolve_deferred_inner_constraint(value_node* item, type_node* selection, source_position* position,
                                       bool* failed) {
    inner_constraint_deferral* record = inner_constraint_deferral_of(selection);
    type_node* parent = selection->payload[1].type;

    // 1. The parent. Under a parameterized reference without instance the parent is the
    //    right side of its definition, read with that reference as the instance.
    type_node* resolved = resolve_type(parent);
    if (resolved == nullptr) {
        type_node* last = resolve_last_node();
        parameterized_assignment* definition =
            last != nullptr && last->form == FORM_PARAMETERIZED && last->payload[0].type == nullptr
                ? last->payload[1].assignment
                : nullptr;
        if (definition != nullptr && (definition->flags & PARAMETERIZED_DEFINED) != 0 &&
            definition->right_side != nullptr) {
            if (record != nullptr && record->instance == nullptr) record->instance = last;
            resolved = resolve_type(definition->right_side);
        }
    }
    if (resolved == nullptr) {
        if (item != nullptr) wait_again(item, parent);
        return true;
    }

    // 2. TIME and REAL parents stand for their associated SEQUENCE types.
    const char* parent_name = name_of(parent);
    if (resolved->form == FORM_TIME) {
        if (record != nullptr && record->element == nullptr)
            report_error(ERROR_FATAL, 0, current_token.line, msg::C0117S);
        type_node* duration =
            predefined_duration_equivalent != nullptr ? predefined_duration_equivalent : make_duration_type();
        if (record != nullptr && record->element->kind == CONSTRAINT_WITH_COMPONENTS)
            rewrite_duration_components(record->element);
        resolved = resolve_type(duration);
        parent_name = "DURATION-EQUIVALENT";
    } else if (resolved->form == FORM_REAL && predefined_real_sequence != nullptr) {
        resolved = resolve_type(predefined_real_sequence);
    }
    if (resolved == nullptr) return true;

    // 3. The component, or the element of a list.
    type_node* selected = nullptr;
    bool list_parent = false;
    switch (resolved->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        name_atom* name = selection->payload[0].name;
        component_record* component = find_component(name, resolved->payload[0].component);
        if (component == nullptr) {
            report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, current_token.line, msg::C0115E,
                         name != nullptr ? name->text : "", parent_name);
            return true;
        }
        selected = component->type;
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        selected = resolved->payload[0].type;
        list_parent = true;
        break;
    default:
        if (record == nullptr) return false;
        report_error(ERROR_PLAIN, 0, parent->line != 0 ? parent->line : current_token.line, msg::A0547E,
                     parent_name);
        record->parenthesised = 0; // the saved constraint is not read
        return true;
    }

    // 4. The selected type (kept in payload 4 of the selection type, which the form leaves
    //    free), and the inner constraint read for it.
    selection->payload[3].type = selected;
    if (resolve_type(selected) == nullptr) {
        if (item != nullptr) wait_again(item, selected);
        return true;
    }
    if (record == nullptr || !record->parenthesised || position == nullptr) return false;
    constraint_node* constraint = nullptr;
    {
        restore_on_exit<type_node*> component(constraint_parser.component_type, selected);
        restore_on_exit<type_node*> instance(constraint_parser.instance, record->instance);
        constraint = parse_saved_constraint_text(selected, position, failed);
    }
    if (list_parent) {
        if (record->element != nullptr) record->element->operand[0].element = constraint;
    } else if (record->entry != nullptr) {
        record->entry->constraint = constraint;
    }
    record->parenthesised = 0;
    return false;
}

bool deferred_values_fit(type_node* reference, type_node* type) {
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return false;
    list_cell** slot = deferred_list_slot(reference);
    for (list_cell* cell = slot != nullptr ? *slot : nullptr; cell != nullptr; cell = cell->next) {
        const value_node* value = static_cast<const value_node*>(cell->item);
        if (value != nullptr && !value_fits(value, resolved->form, 0)) return false;
    }
    return true;
}

value_node* parse_deferred_value_text(value_node* value, type_node* type, type_node* resolved, bool* failed) {
    source_position* position = value->payload[0].position;
    if (position == nullptr) return nullptr;
    type_node* read_type = type;
    if ((value->flags & VALUE_FLAG_OWN_TYPE) != 0) {
        read_type = value->type;
        resolved = resolve_type(read_type);
    } else if ((value->flags & VALUE_FLAG_IN_OBJECT) != 0) {
        component_record* field = nullptr;
        type_value_from_object(value, &read_type, &field);
        resolved = resolve_type(read_type);
    }
    if (resolved == nullptr || !form_has_reader(resolved->form)) {
        std::string kind = resolved != nullptr ? type_name_for_messages(resolved) : "";
        std::string text =
            (kind.empty() || std::string("AEIOU").find(kind[0]) == std::string::npos ? "a " : "an ") + kind;
        report_error(ERROR_PLAIN, PRINT_AT_PREVIOUS_TOKEN, value->line, msg::C0116E, name_of(type),
                     text.c_str());
        return nullptr;
    }
    bool xml = (value->flags2 & VALUE_FLAG2_XML) != 0;
    value_node* parsed = reread_text<value_node>(
        position, failed, [&] { return xml ? parse_deferred_xml_text(value, read_type) : parse_value(read_type); });
    if (parsed == nullptr || value_redeferred) return nullptr; // value_redeferred: tried again later
    deferred_value_parsed = true;
    if (parsed != value) adopt_parsed_value(value, parsed);
    return value;
}

value_node* parse_deferred_object_text(value_node* value, type_node* reference) {
    if (value == nullptr || (value->flags & VALUE_FLAG_IN_OBJECT) == 0) return nullptr;
    // The reader of deferred texts types a value of an object from its class field and
    // re-enters the saved text (speculatively while a module is parsed).
    bool failed = false;
    return parse_deferred_value_text(value, reference, resolve_type(reference), &failed);
}

value_node* parse_deferred_from_object_text(value_node* value, bool* failed) {
    if (value == nullptr || (value->flags & VALUE_FLAG_FROM_OBJECT) == 0) return nullptr;
    source_position* position = value->payload[0].position;
    if (position == nullptr) return nullptr;
    type_node* type = value->type;
    value_node* parsed = reread_text<value_node>(position, failed, [&] { return parse_value_from_object(type); });
    if (parsed == nullptr || (parsed->flags & VALUE_FLAG_DEFERRED) != 0) return nullptr;
    if (parsed != value) adopt_parsed_value(value, parsed);
    value->flags &= ~VALUE_FLAG_FROM_OBJECT;
    return value;
}

constraint_node* parse_saved_constraint_text(type_node* type, source_position* position, bool* failed) {
    if (position == nullptr) return nullptr;
    return reread_text<constraint_node>(position, failed,
                                        [&] { return parse_constraint(type, true, false); });
}

void resolve_deferred_values(type_node* reference) {
    list_cell** slot = deferred_list_slot(reference);
    if (slot == nullptr || *slot == nullptr) return;
    resolution_depth_guard depth;
    for (int32_t run = 0;; ++run) {
        list_cell* cells = *slot;
        *slot = nullptr;
        deferred_value_parsed = false;
        if (resolve_list(reference, cells)) return;
        // 5. Cells that arrived meanwhile.
        if (*slot == nullptr) return;
        if (!deferred_value_parsed || run + 1 >= DEFERRED_RERUN_LIMIT) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::C0371S);
            *slot = nullptr;
            return;
        }
    }
}

void lexer_unwind_saves() {
    if (input_depth() == 0) leave_through_fatal_exit(-1);
    while (input_depth() > 0)
        end_input();
}

void type_value_from_object(value_node* value, type_node** type, component_record** field) {
    *type = nullptr;
    *field = nullptr;
    value_reference_record* reference = value->payload[3].reference;
    value_node* object = value->payload[1].value;
    field_name_cell* path = nullptr;
    if (reference != nullptr && reference->kind == VALUE_REFERENCE_FROM_OBJECT) {
        object = static_cast<value_node*>(reference->target);
        path = reference->field_path;
    }
    type_node* holder = object != nullptr ? resolve_type(object->type) : nullptr;
    if (holder == nullptr || path == nullptr ||
        (holder->form != FORM_CLASS && holder->form != FORM_VALUE_SET && holder->form != FORM_OPEN_TYPE)) {
        report_error(ERROR_FATAL, 0, value->line, msg::C0371S);
        return;
    }
    type_node* class_type = holder->form == FORM_VALUE_SET ? resolve_type(holder->payload[1].type) : holder;
    component_record* found = class_type != nullptr && class_type->form == FORM_CLASS
                                  ? class_field_lookup(path, class_type->payload[0].component, nullptr, true)
                                  : nullptr;
    if (found == nullptr) {
        report_error(ERROR_FATAL, 0, value->line, msg::C0371S);
        return;
    }
    deferred_value_parsed = true;
    *field = found;
    *type = found->type;
}

type_node* resolve_object_field_value(value_node* value, type_node* class_type) {
    value_reference_record* reference = value->payload[3].reference;
    field_name_cell* path = reference != nullptr ? reference->field_path : nullptr;
    type_node* holder = resolve_type(class_type);
    if (holder == nullptr || path == nullptr ||
        (holder->form != FORM_CLASS && holder->form != FORM_VALUE_SET && holder->form != FORM_OPEN_TYPE))
        report_error(ERROR_FATAL, 0, value->line, msg::C0371S);
    type_node* cls = holder->form == FORM_VALUE_SET ? resolve_type(holder->payload[1].type) : holder;
    component_record* field = cls != nullptr && cls->form == FORM_CLASS
                                  ? class_field_lookup(path, cls->payload[0].component, nullptr, true)
                                  : nullptr;
    if (field == nullptr || (field->kind != COMPONENT_NAMED_TYPE && field->kind != FIELD_VARIABLE_TYPE_VALUE))
        report_error(ERROR_FATAL, 0, value->line, msg::C0371S);
    value->type = field->type;
    type_node* resolved = resolve_type(field->type);
    if (resolved == nullptr) attach_to_last_reference(value);
    return resolved;
}

void complete_deferred_reference(value_node** slot, type_node* node, bool* stop) {
    value_node* value = slot != nullptr ? *slot : nullptr;
    if (value == nullptr) return;
    if (inner_constraint_deferral_of(value->type) != nullptr) {
        // A WITH COMPONENT(S) item recorded while the definition was not known.
        bool failed = false;
        resolve_deferred_inner_constraint(value, value->type, value->payload[0].position, &failed);
        if (failed) *stop = true;
        return;
    }
    // Any other value waits on what the definition's right side waits for, or is read now.
    if (node == nullptr || resolve_type(node) == nullptr) {
        if (node == nullptr || collect_deferred_for(node, value, nullptr) == nullptr)
            report_error(ERROR_PLAIN, 0, value->line, msg::C0371S);
        return;
    }
    if ((value->flags & VALUE_FLAG_IDENTIFIER) != 0) resolve_named_value(value, node);
}
