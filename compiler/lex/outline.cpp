// Outline items: opening and closing the items of the syntax outline tree around the
// constructs that pass 1 reads, their numbers, positions and links to parsed records.
#include "compiler/lex/outline.h"

#include <cstdio>
#include <cstring>

#include "compiler/ast/class_syntax.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer_state.h"
#include "compiler/lex/source_lines.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"

namespace {

struct outline_state {
    outline_item* current;   // the innermost open item
    outline_item* file_item; // the item of the latest input file
    int32_t file_counter;    // input-file items made
    bool suppressed;
};
outline_state state;

// The kinds that number their children (and are numbered themselves).
bool numbered_kind(int32_t kind) {
    return kind == OUTLINE_KIND_INPUT_FILE || kind == OUTLINE_KIND_MODULE || kind == OUTLINE_KIND_ASSIGNMENT ||
           kind == OUTLINE_KIND_COMPONENT || kind == OUTLINE_KIND_ELEMENT_TYPE ||
           kind == OUTLINE_KIND_CONSTRAINT_ITEM || kind == OUTLINE_KIND_NAMED_NUMBER;
}

int32_t clamp_offset(int64_t offset) {
    if (offset < 0) return 0;
    return offset > OUTLINE_OFFSET_LIMIT ? int32_t(OUTLINE_OFFSET_LIMIT) : int32_t(offset);
}

// Offset of the current token's start in the input file.
int32_t current_token_offset() {
    return clamp_offset(token_file_offset(false));
}

// Offset of the end of the previous token in the input file.
int32_t previous_token_end_offset() {
    if (lex.stream == nullptr || lex.previous_line_offset < 0) return current_token_offset();
    return clamp_offset(lex.previous_line_offset + lex.previous_end);
}

bool suppressed_now() {
    return state.suppressed || input_depth() > 0;
}

// A pooled copy of "<prefix>.<n>" (or of "<n>" without a prefix).
const char* number_text(const char* prefix, int32_t n) {
    char digits[16];
    int length = std::snprintf(digits, sizeof digits, "%d", int(n));
    size_t prefix_length = prefix != nullptr ? std::strlen(prefix) : 0;
    size_t total = prefix_length + (prefix_length > 0 ? 1 : 0) + size_t(length);
    char* text = static_cast<char*>(getmem(uint32_t(total + 1)));
    size_t at = 0;
    if (prefix_length > 0) {
        std::memcpy(text, prefix, prefix_length);
        text[prefix_length] = '.';
        at = prefix_length + 1;
    }
    std::memcpy(text + at, digits, size_t(length));
    text[total] = '\0';
    return text;
}

// A pooled copy of a message with every line feed made a blank.
const char* message_copy(const char* message) {
    if (message == nullptr) return nullptr;
    char* copy = dupstr(message);
    for (char* p = copy; *p != '\0'; ++p)
        if (*p == '\n') *p = ' ';
    return copy;
}

// Appends `item` as the newest child of `parent`.
void link_child(outline_item* parent, outline_item* item) {
    item->parent = parent;
    if (parent == nullptr) return;
    item->previous = parent->last_child;
    if (parent->last_child != nullptr) parent->last_child->next = item;
    parent->last_child = item;
}

// Sets the end of `item` from the lexer: the end line and offset as outline_end
// describes them, and the counters at the end.
void set_end(outline_item* item) {
    bool at_current = item->kind == OUTLINE_KIND_ERROR_MESSAGE;
    int32_t line = at_current ? local_line(current_token.line) : local_line(last_token_line());
    if (!at_current && line < item->start_line) line = local_line(current_token.line);
    item->end_line = line;
    item->end_offset = at_current || item->kind == OUTLINE_KIND_INPUT_FILE ? current_token_offset()
                                                                           : previous_token_end_offset();
    item->cr_end = lex.counters.carriage_returns;
    item->utf8_end = lex.counters.utf8_extra;
    normalise_item_end(item);
}

// The length of a name atom's text.
int32_t name_length_of(const name_atom* name) {
    return name != nullptr && name->text != nullptr ? int32_t(std::strlen(name->text)) : 0;
}

// The binding of a name atom, when it is of `kind`.
bool bound_as(const name_atom* name, binding_kind kind) {
    return name != nullptr && name->binding != nullptr && name->binding->kind == kind;
}

// Kind 4: the assignment cell of the module being parsed that the item names (or the
// last one); the definition keeps the item.
void link_assignment(outline_item* item, const void* object) {
    module_record* module = module_being_parsed;
    module_assignment* found = nullptr;
    if (module != nullptr) {
        module_assignment* last = nullptr;
        for (module_assignment* cell = module->assignments; cell != nullptr; cell = cell->next) {
            last = cell;
            if (item->name != nullptr && cell->name == item->name) found = cell;
        }
        if (found == nullptr) found = last;
    }
    // Only a cell of this assignment's binding counts: a failed parse links nothing.
    if (found == nullptr || object == nullptr || found->binding != object) return;
    item->flags &= ~OUTLINE_NOT_LINKED;
    item->object = found;
    name_binding* binding = found->binding;
    if (binding->definition == nullptr) return;
    if (binding->kind == BIND_TYPEREFERENCE) {
        type_node* type = static_cast<type_node*>(binding->definition);
        if (type->outline == nullptr) type->outline = item;
    } else if (binding->kind == BIND_VALUEREFERENCE) {
        value_node* value = static_cast<value_node*>(binding->definition);
        if (value->outline == nullptr) value->outline = item;
    }
}

// Kinds 11 and 16: the value keeps the item unless it has one.
void link_value(outline_item* item, const void* object) {
    item->flags &= ~OUTLINE_NOT_LINKED;
    item->object = object;
    if (object == nullptr) return;
    value_node* value = static_cast<value_node*>(const_cast<void*>(object));
    if (value->outline == nullptr) value->outline = item;
}

// True when `object` is the value node that the item's name is bound to as a value
// reference.
bool names_bound_value(const outline_item* item, const void* object) {
    const name_binding* binding = item->name != nullptr ? item->name->binding : nullptr;
    return binding != nullptr && binding->kind == BIND_VALUEREFERENCE && binding->definition == object;
}

// Links a closed item to its object, by kind.
void outline_link(outline_item* item, const void* object) {
    switch (item->kind) {
    case OUTLINE_KIND_INPUT_FILE: {
        if (object == nullptr) return;
        input_file_record* file = static_cast<input_file_record*>(const_cast<void*>(object));
        file->outline = item;
        item->object = file->name;
        return;
    }
    case OUTLINE_KIND_MODULE:
        if (object == nullptr) return;
        item->flags &= ~OUTLINE_NOT_LINKED;
        static_cast<module_record*>(const_cast<void*>(object))->outline = item;
        item->object = object;
        return;
    case OUTLINE_KIND_IMPORTS:
    case OUTLINE_KIND_EXTENSION_MARKER:
        return;
    case OUTLINE_KIND_ASSIGNMENT:
        link_assignment(item, object);
        return;
    case OUTLINE_KIND_COMPONENT:
        if (object == nullptr) return;
        item->flags &= ~OUTLINE_NOT_LINKED;
        item->object = object;
        // A class field and a component are both component records.
        static_cast<component_record*>(const_cast<void*>(object))->outline = item;
        return;
    case OUTLINE_KIND_ELEMENT_TYPE:
        if (bound_as(item->name, BIND_TYPEREFERENCE)) {
            int32_t length = name_length_of(item->name);
            const type_node* type = static_cast<const type_node*>(object);
            if (type != nullptr && type->form == FORM_CLASS_FIELD_TYPE)
                for (const field_name_cell* cell = static_cast<const field_name_cell*>(type->payload[3].word);
                     cell != nullptr; cell = cell->next)
                    length += 1 + name_length_of(cell->name);
            item->name_length = length;
        }
        [[fallthrough]];
    case OUTLINE_KIND_TYPE_REFERENCE:
        if (bound_as(item->name, BIND_PARAMETERIZED_TYPEREFERENCE)) item->name_length = name_length_of(item->name);
        if (object == nullptr) return;
        item->flags &= ~OUTLINE_NOT_LINKED;
        item->object = object;
        return;
    case OUTLINE_KIND_MODULE_REFERENCE:
        // The module name stays the item's only link: the writer finds the module by it.
        // (A «Module.Type» item is closed with the type, which is no import group.)
        item->name_length = name_length_of(item->name);
        return;
    case OUTLINE_KIND_IDENTIFIER:
        if (bound_as(item->name, BIND_PARAMETERIZED_VALUEREFERENCE))
            item->name_length = name_length_of(item->name);
        if (object == nullptr) return;
        // Identifier items are also closed on records that are no values (the name cell
        // of an AtNotation, a component, a type taken from an object): only the value
        // that the name is bound to takes the item into its outline word.
        if (names_bound_value(item, object)) {
            link_value(item, object);
            return;
        }
        item->flags &= ~OUTLINE_NOT_LINKED;
        item->object = object;
        return;
    case OUTLINE_KIND_NAMED_NUMBER:
        if (object != nullptr) link_value(item, object);
        return;
    case OUTLINE_KIND_ERROR_MESSAGE:
        item->object = message_copy(static_cast<const char*>(object));
        item->flags &= ~OUTLINE_NOT_LINKED;
        return;
    default:
        if (object == nullptr) return;
        item->flags &= ~OUTLINE_NOT_LINKED;
        item->object = object;
        return;
    }
}

// Makes a new item of `kind` at the current token under `parent`, numbered under
// `container` when its kind is numbered.
outline_item* make_item(int32_t kind, outline_item* container) {
    outline_item* item = new_record<outline_item>();
    item->kind = kind;
    item->start_line = local_line(current_token.line);
    item->start_offset = current_token_offset();
    item->end_offset = -1;
    item->cr_start = lex.counters.carriage_returns;
    item->utf8_start = kind == OUTLINE_KIND_INPUT_FILE ? item->start_offset : lex.counters.utf8_extra;
    link_child(state.current, item);
    if (kind == OUTLINE_KIND_INPUT_FILE) {
        item->number = number_text(nullptr, ++state.file_counter);
    } else if (numbered_kind(kind)) {
        item->number = number_text(container->number, ++container->child_count);
    }
    // Numbered items wait for their object; they and the references keep the name token.
    const token_state& t = current_token;
    bool numbered = kind != OUTLINE_KIND_INPUT_FILE && numbered_kind(kind);
    if (numbered) item->flags |= OUTLINE_NOT_LINKED;
    bool name_token = t.code == TK_TYPEREFERENCE || t.code == TK_VALUEREFERENCE;
    if ((numbered && name_token) ||
        ((kind == OUTLINE_KIND_MODULE_REFERENCE || kind == OUTLINE_KIND_TYPE_REFERENCE) &&
         t.code == TK_TYPEREFERENCE) ||
        (kind == OUTLINE_KIND_IDENTIFIER && t.code == TK_VALUEREFERENCE)) {
        item->name = t.atom;
        item->flags |= OUTLINE_NOT_LINKED;
    }
    return item;
}

} // namespace

outline_item* outline_file_item() {
    return state.file_item;
}

bool outline_active() {
    return (options.internal & internal_flag::outline_requested) != 0;
}

void outline_reset() {
    state = outline_state{};
}

outline_item* outline_begin(int kind) {
    if (!outline_active()) return nullptr;
    if (kind != OUTLINE_KIND_ERROR_MESSAGE && suppressed_now()) return nullptr;
    const token_state& t = current_token;
    if (kind == OUTLINE_KIND_VALUE_REFERENCE && state.current != nullptr) {
        outline_item* child = state.current->last_child;
        if (child != nullptr && child->kind == OUTLINE_KIND_IDENTIFIER && child->name != nullptr &&
            child->name == t.atom) {
            child->kind = OUTLINE_KIND_VALUE_REFERENCE;
            child->end_line = 0;
            child->end_offset = -1;
            state.current = child;
            return child;
        }
    }
    outline_item* container = nullptr;
    for (outline_item* up = state.current; up != nullptr; up = up->parent)
        if (numbered_kind(up->kind)) {
            container = up;
            break;
        }
    if (kind != OUTLINE_KIND_INPUT_FILE && container == nullptr) return nullptr;
    if (kind == OUTLINE_KIND_INPUT_FILE) {
        lex.counters.carriage_returns = 0;
        state.current = nullptr;
    }
    outline_item* item = make_item(kind, container);
    if (kind == OUTLINE_KIND_INPUT_FILE) state.file_item = item;
    state.current = item;
    return item;
}

void outline_end(outline_item* item, const void* object) {
    if (item == nullptr || !outline_active()) return;
    if (suppressed_now() && item->kind != OUTLINE_KIND_ERROR_MESSAGE) return;
    set_end(item);
    bool open_item = false;
    for (outline_item* open = state.current; open != nullptr; open = open->parent)
        if (open == item) {
            open_item = true;
            break;
        }
    if (open_item) {
        // Items still open below the closed one end with it (not before their own start).
        for (outline_item* open = state.current; open != item; open = open->parent) {
            if (open->end_line == 0 || open->end_offset < 0) {
                open->end_line = item->end_line;
                open->end_offset = item->end_offset;
                open->cr_end = item->cr_end;
                open->utf8_end = item->utf8_end;
                normalise_item_end(open);
            }
        }
        state.current = item->parent;
    }
    outline_link(item, object);
}

void outline_add_flags(outline_item* item, uint32_t flags) {
    if (item != nullptr) item->flags |= flags;
}

void outline_mark_end() {
    outline_item* item = state.current;
    if (item == nullptr || !outline_active() || suppressed_now()) return;
    int32_t line = local_line(last_token_line());
    item->end_line = line;
    item->end_offset = previous_token_end_offset();
    item->cr_end = lex.counters.carriage_returns;
    item->utf8_end = lex.counters.utf8_extra;
    normalise_item_end(item);
}

void outline_module_reference(outline_item* item, name_atom* module_name) {
    if (item == nullptr) return;
    item->kind = OUTLINE_KIND_MODULE_REFERENCE;
    item->name = module_name;
    item->flags |= OUTLINE_NOT_LINKED;
}

void outline_reference_at_position() {
    if (!outline_active() || suppressed_now() || module_being_parsed == nullptr) return;
    const token_state& t = current_token;
    if ((t.code != TK_TYPEREFERENCE && t.code != TK_VALUEREFERENCE) || t.atom == nullptr ||
        t.atom->binding == nullptr)
        return;
    binding_kind bound = t.atom->binding->kind;
    int32_t kind;
    if (bound == BIND_TYPEREFERENCE || bound == BIND_PARAMETERIZED_TYPEREFERENCE)
        kind = OUTLINE_KIND_TYPE_REFERENCE;
    else if (bound == BIND_VALUEREFERENCE || bound == BIND_PARAMETERIZED_VALUEREFERENCE)
        kind = OUTLINE_KIND_IDENTIFIER;
    else
        return;
    outline_item* container = nullptr;
    for (outline_item* up = state.current; up != nullptr; up = up->parent)
        if (numbered_kind(up->kind)) {
            container = up;
            break;
        }
    if (container == nullptr) return;
    outline_item* item = make_item(kind, container);
    item->name = t.atom;
    item->name_length = name_length_of(t.atom);
    item->end_line = item->start_line;
    item->end_offset = clamp_offset(int64_t(item->start_offset) + item->name_length);
    item->cr_end = item->cr_start;
    item->utf8_end = item->utf8_start;
    item->object = t.atom->binding->definition;
    item->flags &= ~OUTLINE_NOT_LINKED;
}

bool outline_flush_on_error() {
    outline_item* file = state.file_item;
    if (!outline_active() || file == nullptr || file->end_offset >= 0) return false;
    // The last error item: the current item itself, or the newest child of the current
    // item once the report has closed it.
    outline_item* item = state.current;
    if (item != nullptr && item->kind != OUTLINE_KIND_ERROR_MESSAGE) item = item->last_child;
    if (item == nullptr || item->kind != OUTLINE_KIND_ERROR_MESSAGE) return false;
    const char* message = static_cast<const char*>(item->object);
    if (message == nullptr || std::strlen(message) < 7) return false;
    // The severity letter follows the digits of the message number.
    const char* p = message;
    while (*p != '\0' && !(*p >= '0' && *p <= '9'))
        ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (*p == 'S') return false;
    state.suppressed = false;
    if (item->end_offset < 0) outline_end(item, message);
    return true;
}

void set_outline_suppressed(bool on) {
    state.suppressed = on;
}

bool outline_suppressed() {
    return state.suppressed;
}

void normalise_item_end(outline_item* item) {
    if (item == nullptr) return;
    if (item->end_offset < item->start_offset) item->end_offset = item->start_offset;
    if (item->end_line < item->start_line) item->end_line = item->start_line;
}

outline_item* outline_first_child(const outline_item* item) {
    if (item == nullptr) return nullptr;
    outline_item* child = item->last_child;
    while (child != nullptr && child->previous != nullptr)
        child = child->previous;
    return child;
}

outline_item* outline_next_child(const outline_item* child) {
    return child != nullptr ? child->next : nullptr;
}
