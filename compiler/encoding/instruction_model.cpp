// The operations on XER encoding-instruction records: kind names, encoding references,
// instruction sets and their items, equality of instructions and sets, target indexes,
// the namespace registry and the place suffixes of messages.
#include "compiler/encoding/instruction_model.h"

#include <cstring>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/value_equality.h"
#include "compiler/directives/definition_paths.h"
#include "compiler/lex/source_lines.h"
#include "compiler/parse/utf8_decoding.h"

namespace {

const char* const kind_keywords[INSTRUCTION_KIND_COUNT] = {
    "ANY-ATTRIBUTES", "ANY-ELEMENT", "ATTRIBUTE",     "BASE64",     "DECIMAL",    "DEFAULT-FOR-EMPTY",
    "EMBED-VALUES",   "GLOBAL-DEFAULTS", "LIST",      "NAME",       "NAMESPACE",  "PI-OR-COMMENT",
    "TEXT",           "UNTAGGED",    "USE-NIL",       "USE-NUMBER", "USE-ORDER",  "USE-QNAME",
    "USE-TYPE",       "USE-UNION",   "WHITESPACE",
};

instruction_set static_empty_set{};
namespace_spec* registry_head = nullptr;

// The table of the 24-bit name hash (the reflected CRC-32 polynomial).
uint32_t hash_table_entry(uint32_t index) {
    uint32_t c = index;
    for (int k = 0; k < 8; ++k)
        c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    return c;
}

// The 24-bit hash of a name text: start 0xFFFFFF, per byte h = (h >> 8) ^ table[(h ^ b) & 255],
// the complement masked to 24 bits.
uint32_t name_hash24(const char* text) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i)
            table[i] = hash_table_entry(i);
        made = true;
    }
    uint32_t h = 0xFFFFFF;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        h = (h >> 8) ^ table[(h ^ *p) & 255];
    return ~h & 0xFFFFFF;
}

// Appends the code points of a string piece chain (plain or UTF-8 bytes).
void append_piece_chars(const string_pieces* pieces, std::u32string& out) {
    for (const string_pieces* p = pieces; p != nullptr; p = p->next) {
        if (p->piece == nullptr) continue;
        const auto* begin = reinterpret_cast<const unsigned char*>(piece_bytes(p->piece));
        size_t length = p->piece->length > 0 ? size_t(p->piece->length) - 1 : 0;
        const unsigned char* end = begin + strnlen(reinterpret_cast<const char*>(begin), length);
        while (begin < end) {
            string_char c{};
            if (*begin >= 0x80 && utf8_decode_char(&begin, end, &c)) {
                out.push_back(char32_t(uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 |
                                       uint32_t(c.row) << 8 | c.cell));
            } else {
                out.push_back(char32_t(*begin));
                ++begin;
            }
        }
    }
}

void append_value_chars(const value_node* value, std::u32string& out, int depth);

// Appends the characters of a string-value record (any of its kinds).
void append_string_chars(const string_value* string, std::u32string& out, int depth) {
    if (string == nullptr) return;
    switch (string->kind) {
    case STRING_VALUE_PIECES:
        append_piece_chars(string->first.pieces, out);
        break;
    case STRING_VALUE_CHARS: {
        const string_chars* chars = string->first.chars;
        if (chars == nullptr) break;
        const string_char* c = string_chars_begin(chars);
        for (int32_t i = 0; i < chars->count; ++i)
            out.push_back(char32_t(uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 |
                                   uint32_t(c[i].row) << 8 | c[i].cell));
        break;
    }
    case STRING_VALUE_LIST:
        for (const string_list_cell* cell = string->first.items; cell != nullptr; cell = cell->next) {
            if (cell->kind == STRING_ITEM_TEXT)
                append_piece_chars(static_cast<const string_pieces*>(cell->item), out);
            else
                append_value_chars(static_cast<const value_node*>(cell->item), out, depth + 1);
        }
        break;
    case STRING_VALUE_QUADRUPLE: {
        string_char c = string->first.quadruple;
        out.push_back(char32_t(uint32_t(c.group) << 24 | uint32_t(c.plane) << 16 | uint32_t(c.row) << 8 | c.cell));
        break;
    }
    case STRING_VALUE_TUPLE:
        out.push_back(char32_t(string->first.tuple[0] * 16u + string->first.tuple[1]));
        break;
    default:
        break;
    }
}

// Character lists may name values by reference; the chain is followed a bounded number
// of steps so that a circular definition cannot loop.
void append_value_chars(const value_node* value, std::u32string& out, int depth) {
    for (int guard = 0; value != nullptr && guard < 64 && depth < 64; ++guard) {
        if (value->flags & VALUE_FLAG_DEFERRED) return;
        if (value->name != nullptr && value->payload[0].value != nullptr && value->type == nullptr) {
            value = value->payload[0].value;
            continue;
        }
        append_string_chars(value->payload[0].string, out, depth);
        return;
    }
}

// True when two character-string values hold the same characters (two nones are equal).
bool strings_equal(const value_node* a, const value_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return xer_string_chars(a) == xer_string_chars(b);
}

// Two new names of NAME or TEXT agree: both absent with the same keyword, or both
// present and equal as strings.
bool new_names_equal(const encoding_instruction* a, const encoding_instruction* b) {
    value_node* x = instruction_new_name(a);
    value_node* y = instruction_new_name(b);
    if (x == nullptr && y == nullptr) return instruction_new_name_keyword(a) == instruction_new_name_keyword(b);
    if (x == nullptr || y == nullptr) return false;
    return strings_equal(x, y);
}

// True when two namespaces are the same record or have equal URIs and prefixes.
bool namespaces_equal(const namespace_spec* a, const namespace_spec* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return strings_equal(a->uri, b->uri) && strings_equal(a->prefix, b->prefix);
}

// DEFAULT-FOR-EMPTY values agree: both read, their chains of value references carry the
// same names, and the final values are equal for their form.
bool default_values_equal(const value_node* a, const value_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if ((a->flags & VALUE_FLAG_DEFERRED) || (b->flags & VALUE_FLAG_DEFERRED)) return false;
    for (int guard = 0; guard < 64; ++guard) {
        if (a->name != b->name) return false;
        bool a_ref = a->name != nullptr && a->payload[0].value != nullptr && (a->flags & VALUE_FLAG_ASSIGNED);
        bool b_ref = b->name != nullptr && b->payload[0].value != nullptr && (b->flags & VALUE_FLAG_ASSIGNED);
        if (!a_ref || !b_ref) break;
        a = a->payload[0].value;
        b = b->payload[0].value;
    }
    if (a->type == nullptr || b->type == nullptr) return false;
    const type_node* ta = a->type->resolved != nullptr ? a->type->resolved : a->type;
    const type_node* tb = b->type->resolved != nullptr ? b->type->resolved : b->type;
    if (ta->form != tb->form) return false;
    return values_equal_by_kind(const_cast<value_node*>(a), const_cast<value_node*>(b), ta->form);
}

// A new item of the instruction with the qualifier set (taken over).
instruction_item* new_item(encoding_instruction* instruction, name_cell* qualifiers) {
    auto* item = new_record<instruction_item>();
    item->instruction = instruction;
    item->qualifiers = qualifiers;
    return item;
}

// True when the other set has an item with the same qualifier set object and an
// equal instruction.
bool same_item_instruction(const instruction_item* item, const instruction_set* other) {
    for (const instruction_item* o = other->items; o != nullptr; o = o->next)
        if (o->qualifiers == item->qualifiers && instructions_equal(o->instruction, item->instruction)) return true;
    return false;
}

// True when the registry entry has the prefix.
bool prefix_of(const value_node* prefix, const namespace_spec* entry) {
    return strings_equal(prefix, entry->prefix);
}

} // namespace

const char* instruction_kind_keyword(uint32_t code) {
    return code < INSTRUCTION_KIND_COUNT ? kind_keywords[code] : nullptr;
}

const char* instruction_name(const encoding_instruction* instruction) {
    if (instruction == nullptr) return nullptr;
    if (instruction->kind == INSTRUCTION_UNTAGGED && (instruction->flags & INSTRUCTION_FLAG_ELEMENT))
        return "ELEMENT";
    return instruction_kind_keyword(instruction->kind);
}

value_node* instruction_new_name(const encoding_instruction* instruction) {
    if (instruction->kind == INSTRUCTION_NAME) return instruction->b.value;
    if (instruction->kind == INSTRUCTION_TEXT) return instruction->c.value;
    return nullptr;
}

uint32_t instruction_new_name_keyword(const encoding_instruction* instruction) {
    return instruction->a.number;
}

std::u32string xer_string_chars(const value_node* value) {
    std::u32string out;
    append_value_chars(value, out, 0);
    return out;
}

std::string xer_string_text(const value_node* value) {
    std::string out;
    for (char32_t c : xer_string_chars(value)) {
        uint32_t u = uint32_t(c);
        if (u < 0x80) {
            out.push_back(char(u));
        } else if (u < 0x800) {
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else if (u < 0x10000) {
            out.push_back(char(0xE0 | (u >> 12)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        } else {
            out.push_back(char(0xF0 | ((u >> 18) & 0x07)));
            out.push_back(char(0x80 | ((u >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

value_node* xer_string_value(const char* text) {
    value_node* value = new_value(predefined_helper_universal_string, nullptr);
    value->payload[0].string = make_cstring_value(text);
    return value;
}

// ---------------------------------------------------------------------------------
// Encoding references.

pair_record* pair_new(name_atom* first, int32_t second) {
    auto* pair = new_record<pair_record>();
    pair->first = first;
    pair->second = second;
    return pair;
}

pair_record* encoding_reference_of(name_atom* name) {
    if (name == nullptr) return pair_new(nullptr, ENCODING_REFERENCE_TAG);
    name_binding* binding = find_binding(name, BIND_ENCODING_REFERENCE);
    if (binding != nullptr && binding->definition != nullptr) return static_cast<pair_record*>(binding->definition);
    binding = bind_name(name, BIND_ENCODING_REFERENCE);
    pair_record* pair = pair_new(name, ENCODING_REFERENCE_UNKNOWN);
    binding->definition = pair;
    return pair;
}

int32_t encoding_reference_kind(const pair_record* pair) {
    return pair != nullptr ? pair->second : ENCODING_REFERENCE_TAG;
}

void encoding_references_init() {
    const struct {
        const char* text;
        int32_t number;
    } rows[] = {{"TAG", ENCODING_REFERENCE_TAG}, {"XER", ENCODING_REFERENCE_XER}};
    for (const auto& row : rows) {
        name_atom* atom = intern_name(row.text);
        name_binding* binding = bind_name(atom, BIND_ENCODING_REFERENCE);
        binding->definition = pair_new(atom, row.number);
    }
}

// ---------------------------------------------------------------------------------
// Sections and target indexes.

encoding_control_section* module_xer_section(const module_record* module) {
    if (module == nullptr) return nullptr;
    for (encoding_control_section* s = module->encoding_control; s != nullptr; s = s->next)
        if (encoding_reference_kind(s->reference) == ENCODING_REFERENCE_XER) return s;
    return nullptr;
}

namespace {

// The key of a target: the typereference of its path (TypeIdentification,
// IdentifiersInContext), the module of ALL IMPORTS FROM; none for keyless targets.
const name_atom* target_key(const encoding_target* target) {
    const type_identification* id = nullptr;
    switch (target->form) {
    case TARGET_TYPE:
        id = target->data1.identification;
        break;
    case TARGET_IN_CONTEXT:
        id = target->data3.identification;
        break;
    case TARGET_IMPORTS:
        return target->data1.name;
    default:
        return nullptr;
    }
    if (id == nullptr || id->all || id->path == nullptr || id->path->first == nullptr) return nullptr;
    return id->path->first->name;
}

// Appends a cell {instruction, target} at the end of a bucket.
void append_index_cell(index_cell** bucket, encoding_instruction* instruction, encoding_target* target) {
    while (*bucket != nullptr)
        bucket = &(*bucket)->next;
    auto* cell = new_record<index_cell>();
    cell->instruction = instruction;
    cell->target = target;
    *bucket = cell;
}

} // namespace

void build_target_index(encoding_control_section* section, uint32_t typereference_count) {
    if (section == nullptr || typereference_count < 2) return;
    uint32_t count = typereference_count % 2 == 0 ? typereference_count + 1 : typereference_count;
    auto* index = new_record<target_index>();
    index->bucket_count = count;
    index->buckets = static_cast<index_cell**>(getmem(uint32_t(sizeof(index_cell*) * count)));
    for (uint32_t i = 0; i < count; ++i)
        index->buckets[i] = nullptr;
    for (instruction_cell* c = section->instructions; c != nullptr; c = c->next) {
        for (target_cell* t = c->instruction->targets; t != nullptr; t = t->next) {
            if (t->target->state & TARGET_IGNORED) continue;
            const name_atom* key = target_key(t->target);
            if (key == nullptr) {
                for (uint32_t i = 0; i < count; ++i)
                    append_index_cell(&index->buckets[i], c->instruction, t->target);
            } else {
                append_index_cell(&index->buckets[name_hash24(atom_text(key)) % count], c->instruction, t->target);
            }
        }
    }
    section->index = index;
}

void free_target_index(encoding_control_section* section) {
    if (section == nullptr || section->index == nullptr) return;
    target_index* index = section->index;
    for (uint32_t i = 0; i < index->bucket_count; ++i) {
        for (index_cell* c = index->buckets[i]; c != nullptr;) {
            index_cell* next = c->next;
            freemem(c);
            c = next;
        }
    }
    freemem(index->buckets);
    freemem(index);
    section->index = nullptr;
}

index_cell* target_index_bucket(const encoding_control_section* section, const name_atom* key) {
    if (section == nullptr || section->index == nullptr || key == nullptr) return nullptr;
    return section->index->buckets[name_hash24(atom_text(key)) % section->index->bucket_count];
}

// ---------------------------------------------------------------------------------
// Encoding-prefixed nodes.

pair_record* prefix_reference(const type_node* node) {
    return static_cast<pair_record*>(node->payload[0].word);
}
encoding_instruction* prefix_instruction(const type_node* node) {
    if (encoding_reference_kind(prefix_reference(node)) != ENCODING_REFERENCE_XER) return nullptr;
    return static_cast<encoding_instruction*>(node->payload[1].word);
}
instruction_set* prefix_final_set(const type_node* node) {
    return static_cast<instruction_set*>(node->payload[2].word);
}
instruction_set* prefix_pending_set(const type_node* node) {
    return static_cast<instruction_set*>(node->payload[3].word);
}

// ---------------------------------------------------------------------------------
// Instruction sets.

instruction_set* empty_instruction_set() {
    return &static_empty_set;
}

instruction_set* new_instruction_set() {
    return new_record<instruction_set>();
}

void free_instruction_set(instruction_set* set) {
    if (set == nullptr || set == &static_empty_set) return;
    for (instruction_item* item = set->items; item != nullptr;) {
        instruction_item* next = item->next;
        name_set_free(item->qualifiers);
        freemem(item);
        item = next;
    }
    freemem(set);
}

instruction_set* copy_instruction_set(const instruction_set* set, bool skip_qualified_names) {
    if (set == nullptr) return nullptr;
    instruction_set* copy = new_instruction_set();
    copy->flags = set->flags & (SET_MODIFIED_ENCODINGS | SET_DEFERRED | SET_CHECK_DONE | SET_ELEMENT_NEGATION |
                                SET_COMPONENT_DEFAULT);
    copy->name_word = set->name_word;
    instruction_item** tail = &copy->items;
    for (const instruction_item* item = set->items; item != nullptr; item = item->next) {
        uint32_t kind = item->instruction->kind;
        if (!set_has(set, kind)) continue;
        if (skip_qualified_names && item->qualifiers == nullptr &&
            (kind == INSTRUCTION_NAME || kind == INSTRUCTION_NAMESPACE))
            continue;
        *tail = new_item(item->instruction, name_set_copy(item->qualifiers));
        tail = &(*tail)->next;
        copy->kinds |= instruction_kind_bit(kind);
    }
    copy->kinds &= set->kinds;
    return copy;
}

instruction_item* find_item_of_kind(instruction_item* items, uint32_t code) {
    for (instruction_item* item = items; item != nullptr; item = item->next)
        if (item->instruction->kind == code) return item;
    return nullptr;
}

encoding_instruction* xer_instruction_value(const instruction_set* set, uint32_t code) {
    if (!set_has(set, code)) return nullptr;
    instruction_item* item = find_item_of_kind(set->items, code);
    return item != nullptr ? item->instruction : nullptr;
}

bool both_kinds_present(const instruction_set* set, uint32_t a, uint32_t b, encoding_instruction** ia,
                        encoding_instruction** ib) {
    if (!set_has(set, a) || !set_has(set, b)) return false;
    *ia = xer_instruction_value(set, a);
    *ib = xer_instruction_value(set, b);
    return true;
}

instruction_item* xer_find_instruction(const instruction_set* set, instruction_item* after, uint32_t code) {
    if (set == nullptr) return nullptr;
    return find_item_of_kind(after != nullptr ? after->next : set->items, code);
}

instruction_item* encinstr_find_active(const instruction_set* set, instruction_item* after, uint32_t code) {
    for (instruction_item* item = xer_find_instruction(set, after, code); item != nullptr;
         item = find_item_of_kind(item->next, code))
        if (item->qualifiers == nullptr) return item;
    return nullptr;
}

void remove_kind(instruction_set* set, uint32_t code) {
    if (set == nullptr || set == &static_empty_set) return;
    for (instruction_item** link = &set->items; *link != nullptr;) {
        instruction_item* item = *link;
        if (item->instruction->kind == code) {
            *link = item->next;
            name_set_free(item->qualifiers);
            freemem(item);
        } else {
            link = &item->next;
        }
    }
    set->kinds &= ~instruction_kind_bit(code);
}

void name_set_add(name_cell** set, name_atom* name) {
    if (name_set_contains(*set, name)) return;
    auto* cell = new_record<name_cell>();
    cell->name = name;
    cell->next = *set;
    *set = cell;
}

void name_set_remove(name_cell** set, name_atom* name) {
    for (name_cell** link = set; *link != nullptr; link = &(*link)->next) {
        if ((*link)->name == name) {
            name_cell* cell = *link;
            *link = cell->next;
            freemem(cell);
            return;
        }
    }
}

void name_set_free(name_cell* set) {
    while (set != nullptr) {
        name_cell* next = set->next;
        freemem(set);
        set = next;
    }
}

bool name_set_contains(const name_cell* set, const name_atom* name) {
    for (; set != nullptr; set = set->next)
        if (set->name == name) return true;
    return false;
}

name_cell* name_set_copy(const name_cell* set) {
    name_cell* copy = nullptr;
    name_cell** tail = &copy;
    for (; set != nullptr; set = set->next) {
        auto* cell = new_record<name_cell>();
        cell->name = set->name;
        *tail = cell;
        tail = &cell->next;
    }
    return copy;
}

bool instructions_equal(const encoding_instruction* a, const encoding_instruction* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    if (a->kind != b->kind) return false;
    if ((a->flags & INSTRUCTION_FLAG_NEGATING) != (b->flags & INSTRUCTION_FLAG_NEGATING)) return false;
    if (a->flags & INSTRUCTION_FLAG_NEGATING)
        return (a->flags & INSTRUCTION_FLAG_ELEMENT) == (b->flags & INSTRUCTION_FLAG_ELEMENT);
    switch (a->kind) {
    case INSTRUCTION_ANY_ATTRIBUTES:
    case INSTRUCTION_ANY_ELEMENT:
        return false;
    case INSTRUCTION_DEFAULT_FOR_EMPTY:
        return default_values_equal(a->a.value, b->a.value);
    case INSTRUCTION_NAME:
        return new_names_equal(a, b);
    case INSTRUCTION_NAMESPACE:
        return namespaces_equal(a->a.name_space, b->a.name_space);
    case INSTRUCTION_PI_OR_COMMENT:
        return a->b.number == b->b.number && strings_equal(a->a.value, b->a.value);
    case INSTRUCTION_TEXT:
        if (a->b.number != b->b.number) return false;
        return a->b.number == 0 || new_names_equal(a, b);
    case INSTRUCTION_WHITESPACE:
        return a->a.number == b->a.number;
    default:
        return true;
    }
}

bool instruction_sets_equal(const instruction_set* a, const instruction_set* b, bool strict) {
    if (a == nullptr) return b == nullptr || (b->kinds == 0 && !(b->flags & SET_MODIFIED_ENCODINGS));
    if (b == nullptr) return a->kinds == 0 && !(a->flags & SET_MODIFIED_ENCODINGS);
    if (a == b) return true;
    if (a->kinds != b->kinds) return false;
    uint32_t compared = SET_MODIFIED_ENCODINGS | SET_USE_QNAME_COMPONENT;
    if ((a->flags & compared) != (b->flags & compared)) return false;
    if (strict) {
        for (const instruction_item* item = a->items; item != nullptr; item = item->next)
            if (set_has(a, item->instruction->kind) && !same_item_instruction(item, b)) return false;
        for (const instruction_item* item = b->items; item != nullptr; item = item->next)
            if (set_has(b, item->instruction->kind) && !same_item_instruction(item, a)) return false;
        if (a->name_word != b->name_word && set_has(a, INSTRUCTION_NAME)) {
            for (const instruction_item* item = a->items; item != nullptr; item = item->next)
                if (item->instruction->kind == INSTRUCTION_NAME && item->qualifiers == nullptr &&
                    instruction_new_name(item->instruction) == nullptr)
                    return false;
        }
        return true;
    }
    const instruction_item* x = a->items;
    const instruction_item* y = b->items;
    for (; x != nullptr && y != nullptr; x = x->next, y = y->next)
        if (!instructions_equal(x->instruction, y->instruction)) return false;
    return x == nullptr && y == nullptr;
}

namespace {

// The type's final set when it has one on its encoding-prefixed node, else its pending
// set; `found` tells whether the node carries either.
const instruction_set* set_of_type(const type_node* t, bool final_set, bool* found) {
    *found = false;
    if (t == nullptr || t->form != FORM_ENCODING_PREFIXED) return nullptr;
    const instruction_set* set = final_set ? prefix_final_set(t) : prefix_pending_set(t);
    *found = set != nullptr;
    return set;
}

} // namespace

bool xer_instructions_equal(type_node* a, type_node* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    bool fa = false, fb = false;
    const instruction_set* sa = set_of_type(a, true, &fa);
    const instruction_set* sb = set_of_type(b, true, &fb);
    if (fa && fb) {
        if (!instruction_sets_equal(sa, sb, true)) return false;
    } else {
        sa = set_of_type(a, false, &fa);
        sb = set_of_type(b, false, &fb);
        if (fa != fb) return false;
        if (fa && !instruction_sets_equal(sa, sb, false)) return false;
    }
    bool xa = a->form == FORM_ENCODING_PREFIXED && prefix_instruction(a) != nullptr;
    bool xb = b->form == FORM_ENCODING_PREFIXED && prefix_instruction(b) != nullptr;
    if (xa != xb) return false;
    if (a->form == FORM_ENCODING_PREFIXED && b->form == FORM_ENCODING_PREFIXED &&
        encoding_reference_kind(prefix_reference(a)) != encoding_reference_kind(prefix_reference(b)))
        return false;
    return !xa || instructions_equal(prefix_instruction(a), prefix_instruction(b));
}

// ---------------------------------------------------------------------------------
// Namespaces.

namespace_spec* namespace_registry() {
    return registry_head;
}

void namespace_registry_start(namespace_spec* control) {
    registry_head = nullptr;
    if (control == nullptr) return;
    auto* entry = new_record<namespace_spec>();
    entry->kind = control->kind;
    entry->uri = control->uri;
    entry->prefix = control->prefix;
    entry->registered = entry;
    control->registered = entry;
    registry_head = entry;
}

value_node* unique_prefix(const value_node* base) {
    std::string text = xer_string_text(base);
    for (uint32_t n = 1;; ++n) {
        std::string candidate = text + std::to_string(n);
        bool taken = false;
        for (namespace_spec* e = registry_head; e != nullptr && !taken; e = e->next_entry)
            taken = e->prefix != nullptr && xer_string_text(e->prefix) == candidate;
        if (!taken) return xer_string_value(candidate.c_str());
    }
}

namespace_spec* register_namespace(namespace_spec* spec) {
    if (spec == nullptr) return nullptr;
    if (spec->registered != nullptr) return spec->registered;
    auto push = [](value_node* uri, value_node* prefix, uint32_t kind) {
        auto* entry = new_record<namespace_spec>();
        entry->kind = kind;
        entry->uri = uri;
        entry->prefix = prefix;
        entry->registered = entry;
        entry->next_entry = registry_head;
        registry_head = entry;
        return entry;
    };
    for (namespace_spec* e = registry_head; e != nullptr; e = e->next_entry) {
        bool same_prefix = (e->prefix == nullptr && spec->prefix == nullptr) ||
                           (e->prefix != nullptr && spec->prefix != nullptr && prefix_of(spec->prefix, e));
        bool same_uri = strings_equal(e->uri, spec->uri);
        if (same_prefix) {
            if (same_uri) return spec->registered = e;
            if (spec->prefix != nullptr) {
                value_node* fresh = unique_prefix(spec->prefix);
                std::string requested = xer_string_text(spec->prefix);
                report_warning(0, 0, msg::C1015W, requested.c_str(), xer_string_text(spec->uri).c_str(),
                               xer_string_text(fresh).c_str(), requested.c_str(), xer_string_text(e->uri).c_str());
                return spec->registered = push(spec->uri, fresh, spec->kind);
            }
        } else if ((e->prefix == nullptr) != (spec->prefix == nullptr) && same_uri) {
            if (e->prefix == nullptr) e->prefix = spec->prefix;
            return spec->registered = e;
        }
    }
    return spec->registered = push(spec->uri, spec->prefix, spec->kind);
}

// ---------------------------------------------------------------------------------
// Messages.

namespace {

// The place suffix of a line relative to the current line.
std::string location_of_line(int32_t line, int32_t current_line) {
    if (line <= 0 || line == current_line) return "";
    const char* file = file_name_at_line(line);
    const char* current_file = current_line > 0 ? file_name_at_line(current_line) : file;
    std::string out = " (line " + std::to_string(local_line(line));
    if (file != nullptr && current_file != nullptr && std::strcmp(file, current_file) != 0) {
        out += " of the file '";
        out += file;
        out += "'";
    }
    out += ")";
    return out;
}

} // namespace

std::string instruction_location(const encoding_instruction* instruction, int32_t current_line) {
    return instruction != nullptr ? location_of_line(instruction->line, current_line) : "";
}

std::string instruction_location_relative(const encoding_instruction* a, const encoding_instruction* b,
                                          int32_t current_line) {
    if (b == nullptr) return "";
    if (a != nullptr && a->line == b->line) return "";
    return location_of_line(b->line, current_line);
}

std::string component_label(const name_atom* name, int32_t position) {
    if (name != nullptr && name->text != nullptr) return name->text;
    return "#" + std::to_string(position);
}

void instruction_model_reset() {
    static_empty_set = instruction_set{};
    registry_head = nullptr;
}
