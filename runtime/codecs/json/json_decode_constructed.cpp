// The JSON decoders of the constructed kinds: SET, SEQUENCE, EMBEDDED PDV and CHARACTER STRING
// from an object whose members may come in any order (each at most once, unknown ones skipped
// or kept as text in the unknown-extension container of a relay-safe table), with the
// presence check of the components the type requires; CHOICE from an object of exactly one
// member; SET OF and SEQUENCE OF from an array in every storage form, with the size bound and
// the truncation of `VYR.Truncate`; open types decoded through their component relation or
// kept as their JSON text byte for byte; and contents-constrained strings, whose contained
// encoding is decoded in a nested call.
//
// A comma directly before the closing brace or bracket is accepted. The members of a value are
// named in the error path while they are decoded, so that a message names the component.
#include <algorithm>
#include <cstring>
#include <vector>

#include "runtime/codecs/common/structure_readings.h"
#include "runtime/codecs/json/json_codec.h"
#include "runtime/codecs/json/json_proof.h"
#include "runtime/core/contained_values.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/type_facts.h"
#include "runtime/core/trace.h"
#include "runtime/core/value_layout.h"
#include "runtime/values/value_representation.h"

namespace {

// Message rows of this file.
enum : int32_t {
    ROW_MANDATORY_ADDITION = 68,
    ROW_SIZE_VIOLATED = 27,
    ROW_CORRUPT_TABLE = 39,
    ROW_EMPTY_ANY = 81,
    ROW_EMPTY_OPEN_TYPE = 82,
    ROW_GROUP_MEMBER_MISSING = 86,
    ROW_SIZE_TOO_LONG = 99,
    ROW_FIELD_REPEATED = 116,
    ROW_FIELD_OMITTED = 117,
    ROW_REMOVED_FIELD = 136,
    ROW_UNKNOWN_FIELD = 313,
    ROW_NAME_TOO_LONG = 315,
};

// The world's extended-flags bit that keeps contained encodings undecoded.
constexpr uint32_t XF_KEEP_CONTAINED = 0x20;
constexpr uint64_t NO_LIMIT = 0x7FFFFFFF;

bool automatic(const VyrGlobal* world) { return (world->operationFlags & AUTOMATIC_ENCDEC) != 0; }
bool strict(const VyrGlobal* world) { return (world->operationFlags & STRICT_ENCODING_DECODING_RULES) != 0; }

// A new zero-filled block of the decoded value, its address.
unsigned char* new_block(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    auto* at = static_cast<unsigned char*>(mm->mm_block_address(world, mm->mm_alloc_value(world, size ? size : 1, 0)));
    std::memset(at, 0, size ? size : 1);
    return at;
}

// Which members of a SET or SEQUENCE of `count` components were met: bits on the stack up to
// 256 components, a block beyond.
class seen_members {
public:
    explicit seen_members(uint32_t count) {
        if (count > 64 * INLINE_WORDS) {
            more_.assign((count + 63) / 64, 0);
            words_ = more_.data();
        }
    }
    seen_members(const seen_members&) = delete;
    seen_members& operator=(const seen_members&) = delete;
    bool operator[](uint32_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    void set(uint32_t i, bool on) {
        uint64_t bit = uint64_t(1) << (i % 64);
        words_[i / 64] = on ? words_[i / 64] | bit : words_[i / 64] & ~bit;
    }

private:
    static constexpr uint32_t INLINE_WORDS = 4;
    uint64_t inline_[INLINE_WORDS] = {};
    std::vector<uint64_t> more_;
    uint64_t* words_ = inline_;
};

// One level of the error path: entered at a constructed value, named by the component being
// decoded, left on the way out (a raised row leaves it to the entry, which puts the path back).
class path_level {
public:
    path_level(VyrGlobal* world, const ct_type_entry* type, intptr_t kind) : world_(world) {
        node_.outer = world->contextChain;
        // The kind name of an anonymous type is looked up only for a message.
        if (type->name && !(type->type_flags & TF_ANONYMOUS))
            node_.typeName = name_prefix_skip(type->name);
        else
            set_kind_name_later(&node_, type);
        node_.kind = kind;
        world->contextChain = &node_;
    }
    ~path_level() { world_->contextChain = node_.outer; }
    path_level(const path_level&) = delete;
    path_level& operator=(const path_level&) = delete;
    void name(intptr_t number, const char* name) {
        node_.number = number;
        node_.name = name;
    }

private:
    VyrGlobal* world_;
    error_context_node node_{};
};

const ct_type_entry* element_type_of(VyrGlobal* world, const ct_type_entry* list) {
    const control_table* table = world->controlTable;
    if (list->first_index >= table->type_count)
        table_fault(world);
    return &table->type_table[list->first_index];
}

// Decodes a value of `type` at `slot`, its first token current.
void decode_child(json_input* in, const ct_type_entry* type, unsigned char* slot) {
    json_dec_frame child{type, slot, in};
    json_dec_component(child);
}

// The unknown members of a SET or SEQUENCE kept as text: each a complete member ("name":value).
struct kept_text {
    uint32_t length;
    unsigned char* text;
};

// Stores the kept members into the container component: its list of texts in input order and
// its bit string with one set bit per text. The container's type is {BIT STRING, list of
// {length, text}} (array or linked form).
void store_kept(VyrGlobal* world, const ct_type_entry* holder, unsigned char* slot, const std::vector<kept_text>& kept) {
    unsigned char* at = slot;
    if (holder->type_flags & TF_POINTER) {
        at = new_block(world, holder->c_size);
        store_pointer(slot, at);
    }
    if (holder->count < 2)
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    const ct_field_entry* mask_field = table_component(world, holder, 1);
    const ct_field_entry* list_field = table_component(world, holder, 2);
    const ct_type_entry* mask = table_field_type(world, mask_field);
    const ct_type_entry* list = table_field_type(world, list_field);
    const ct_type_entry* element = element_type_of(world, list);
    uint32_t n = uint32_t(kept.size());
    if (mask->kind != K_BIT_STRING_POINTER || element->optional_count < element->aux_word)
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    unsigned char* mask_at = at + mask_field->offset;
    store_uint_sized(world, mask_at, mask->aux_word, n, ROW_SIZE_TOO_LONG);
    unsigned char* bits = new_block(world, (n + 7) / 8);
    std::memset(bits, 0xFF, (n + 7) / 8);
    store_pointer(mask_at + mask->optional_count, bits);
    uint32_t element_size = list->count ? list->count : element->c_size;
    if (element_size < element->optional_count + sizeof(void*))
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    unsigned char* list_at = at + list_field->offset;
    auto store_element = [&](unsigned char* e, const kept_text& k) {
        store_uint_sized(world, e, element->aux_word, k.length, ROW_SIZE_TOO_LONG);
        store_pointer(e + element->optional_count, k.text);
    };
    switch (list->kind) {
    case K_SET_OF_POINTER:
    case K_SEQUENCE_OF_POINTER: {
        store_uint_sized(world, list_at, list->aux_word, n, ROW_SIZE_TOO_LONG);
        unsigned char* array = new_block(world, size_t(n) * element_size);
        for (uint32_t i = 0; i < n; ++i)
            store_element(array + size_t(i) * element_size, kept[i]);
        store_pointer(list_at + list->optional_count, array);
        return;
    }
    case K_SET_OF_LINKED:
    case K_SEQUENCE_OF_LINKED: {
        unsigned char* link = list_at;
        for (const kept_text& k : kept) {
            unsigned char* node = new_block(world, list->optional_count + element_size);
            store_element(node + list->optional_count, k);
            store_pointer(link, node);
            link = node;
        }
        return;
    }
    default:
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    }
}

// Records the value of a key field of the component relations (a field with FF_RELATION_KEY).
void save_key(VyrGlobal* world, const ct_type_entry* type, uint32_t index, unsigned char* record) {
    const control_table* table = world->controlTable;
    uint32_t field = type->first_index + index;
    if (!table->field_table || index >= type->count)
        return;
    const ct_field_entry& f = table->field_table[field];
    if (!(f.field_flags & FF_RELATION_KEY) || f.type_index >= table->type_count)
        return;
    relation_save_key(world, field, &table->type_table[f.type_index], record, f.offset);
}

// Opens (and on the way out closes) the component-relation bookkeeping of a value under
// AUTOMATIC_ENCDEC.
class relation_scope {
public:
    relation_scope(VyrGlobal* world, const ct_type_entry* type)
        : world_(world), type_(type), open_(automatic(world)) {
        if (open_)
            relation_push_frame(world, type);
    }
    void close() {
        if (open_)
            relation_pop_frame(world_, type_);
        open_ = false;
    }

private:
    VyrGlobal* world_;
    const ct_type_entry* type_;
    bool open_;
};

// Reads a member name into the name buffer (its opening quote current); row 315 when it does
// not fit.
void read_member_name(json_input* in, const char* what) {
    if (json_read_short_string(in) != 0)
        json_raise_text(in->world, ROW_NAME_TOO_LONG, what);
}

} // namespace

// ---- Presence check ------------------------------------------------------------------------------

namespace {

// Checks that no component the type requires is missing: a required root component (row 117),
// a required member of an extension group of which some member is present (row 86), a required
// single addition (row 68); absent additions count only when an unknown member was met. The
// message names the missing component (field number from 1) in `level`.
void json_check_presence(VyrGlobal* world, const ct_type_entry* type, const seen_members& seen, bool unknown,
                         error_context_node* level) {
    uint32_t n = type->count;
    auto raise_for = [&](uint32_t i, int32_t row) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        if (level) {
            level->number = intptr_t(i + 1);
            level->name = table_field_name(world, f);
        }
        json_raise(world, row, int64_t(i) + 1);
    };
    auto required = [&](uint32_t i) { return field_mandatory(table_component(world, type, i + 1)); };
    for (uint32_t i = 0; i < n;) {
        const ct_field_entry* f = table_component(world, type, i + 1);
        uint16_t marks = f->field_flags & FF_AFTER_EXTENSION_MARKER;
        if (marks == 0) {
            if (!seen[i] && required(i) && !field_removed(f))
                raise_for(i, ROW_FIELD_OMITTED);
            ++i;
            continue;
        }
        // An addition, or a group: the following fields with the same marks.
        uint32_t end = i + 1;
        if (marks & FF_GROUP_MEMBER)
            while (end < n && (table_component(world, type, end + 1)->field_flags & FF_AFTER_EXTENSION_MARKER) == marks)
                ++end;
        bool any = false;
        for (uint32_t j = i; j < end; ++j)
            any = any || seen[j];
        if (any || unknown) {
            for (uint32_t j = i; j < end; ++j)
                if (!seen[j] && required(j) && !field_removed(table_component(world, type, j + 1)))
                    raise_for(j, (marks & FF_GROUP_MEMBER) ? ROW_GROUP_MEMBER_MISSING : ROW_MANDATORY_ADDITION);
        }
        i = end;
    }
}

} // namespace

// ---- SET and SEQUENCE -------------------------------------------------------------------------------

void json_dec_sequence(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    if (in->token != JT_BEGIN_OBJECT)
        json_token_error(in, JT_BEGIN_OBJECT);
    unsigned char* record = json_dec_value_place(frame);
    uint32_t n = type->count;
    bool extensible = structure_extensible(type);
    uint32_t container = extensible && n > 0 && relay_safe_table(world) ? unknown_extension_container(world, type) : 0;
    path_level level(world, type, CTX_FIELDS);
    relation_scope relations(world, type);
    json_trace_header(world, TI_FIELD_COUNT, type->count);
    json_trace_deeper deeper(world);
    json_pos_item(in, JSON_POS_BEGIN_OBJECT, 1);
    json_next_token(in);
    if (in->token != JT_STRING && in->token != JT_END_OBJECT)
        json_token_error(in, n == 0 ? JT_END_OBJECT : JT_STRING);
    seen_members seen(n);
    std::vector<kept_text> kept;
    bool unknown = false;
    uint32_t unknown_count = 0;
    uint32_t next = 0;  // where the search for the next name starts
    while (in->token == JT_STRING) {
        json_pos_cursor parent = json_pos_child(in, JSON_POS_NAMED, 0, nullptr);
        read_member_name(in, "field name");
        json_pos_name(in);
        const char* name = reinterpret_cast<const char*>(in->name);
        uint32_t found = n;
        for (uint32_t k = 0; k < n; ++k) {
            uint32_t i = (next + k) % n;
            if (i + 1 == container)
                continue;
            const char* field_name = table_field_name(world, table_component(world, type, i + 1));
            if (field_name && std::strcmp(field_name, name) == 0) {
                found = i;
                break;
            }
        }
        if (json_next_token(in) != JT_COLON)
            json_token_error(in, JT_COLON);
        json_pos_item(in, JSON_POS_COLON, 1);
        json_next_token(in);
        VyrPositionRecord* member = in->pos.record;
        if (found < n) {
            uint32_t i = found;
            next = i + 1;
            const ct_field_entry* f = table_component(world, type, i + 1);
            if (member) {
                member->number = i + 1;
                member->type = table_field_type(world, f);
            }
            level.name(intptr_t(i + 1), table_field_name(world, f));
            if (seen[i])
                json_raise_text(world, ROW_FIELD_REPEATED, table_field_name(world, f));
            if (field_removed(f))
                json_raise(world, ROW_REMOVED_FIELD, 0);
            seen.set(i, true);
            // The proof covers no extension addition: the check looks at them.
            if (f->field_flags & FF_AFTER_EXTENSION_MARKER)
                in->proving = false;
            const ct_type_entry* field_type = table_field_type(world, f);
            bool optional = (f->field_flags & (FF_OPTIONAL | FF_DEFAULT | FF_AFTER_EXTENSION_MARKER)) != 0;
            if (optional && in->token == JT_NULL && field_type->kind != K_NULL && field_type->kind != K_OPEN_TYPE) {
                // null for an OPTIONAL member: the member is absent.
                seen.set(i, false);
                if (member) {
                    member->flags |= JSON_POS_NULL_MEMBER;
                    json_pos_content(in, in->tokenOffset, in->tokenOffset + 4);
                }
            } else {
                if (f->presence_bit >= 0)
                    set_bit_sized(record, uint32_t(f->presence_bit), type->aux_word);
                json_trace_name(world, table_field_name(world, f), i + 1);
                decode_child(in, field_type, record + f->offset);
                if (automatic(world))
                    save_key(world, type, i, record);
            }
        } else {
            level.name(0, nullptr);
            unknown = true;
            in->proving = false;
            if (!extensible)
                json_raise_text(world, ROW_UNKNOWN_FIELD, name);
            uint64_t value_offset = in->tokenOffset;
            if (container != 0) {
                // The member's text, with its quoted name and colon, as it stood in the input.
                unsigned char* text = nullptr;
                uint32_t length = json_capture_value(in, &text);
                kept.push_back({length, text});
            } else {
                json_skip_value(in);
            }
            if (member) {
                member->flags |= container != 0 ? JSON_POS_UNKNOWN : JSON_POS_SKIPPED;
                member->number = ++unknown_count;
                json_pos_content(in, value_offset, byte_input(world).position());
            }
        }
        json_pos_child_end(in, parent);
        json_next_token(in);
        if (in->token != JT_COMMA)
            break;
        json_pos_item(in, JSON_POS_COMMA, 1);
        json_next_token(in);
    }
    if (in->token != JT_END_OBJECT)
        json_token_error(in, JT_END_OBJECT);
    json_pos_item(in, JSON_POS_END, 1);
    level.name(0, nullptr);
    if (!kept.empty()) {
        const ct_field_entry* f = table_component(world, type, container);
        store_kept(world, table_field_type(world, f), record + f->offset, kept);
        if (f->presence_bit >= 0)
            set_bit_sized(record, uint32_t(f->presence_bit), type->aux_word);
        seen.set(container - 1, true);
    }
    if (container != 0)
        seen.set(container - 1, true);
    json_check_presence(world, type, seen, unknown, world->contextChain);
    relations.close();
    // Only a structure with an OPTIONAL DEFAULT component has values to fill in.
    if (type_may_fill_defaults(world, type))
        fill_default_values(world, type, record, 0);
}

// ---- CHOICE --------------------------------------------------------------------------------------------

void json_dec_choice(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    if (in->token != JT_BEGIN_OBJECT)
        json_token_error(in, JT_BEGIN_OBJECT);
    unsigned char* record = json_dec_value_place(frame);
    path_level level(world, type, CTX_FIELDS);
    relation_scope relations(world, type);
    json_pos_item(in, JSON_POS_BEGIN_OBJECT, 1);
    if (json_next_token(in) != JT_STRING)
        json_token_error(in, JT_STRING);
    json_pos_cursor parent = json_pos_child(in, JSON_POS_NAMED, 0, nullptr);
    read_member_name(in, "altrnative name");
    json_pos_name(in);
    const char* name = reinterpret_cast<const char*>(in->name);
    uint32_t n = type->count;
    bool extensible = structure_extensible(type);
    // An extensible CHOICE of a relay-safe table keeps an unknown alternative in its last one.
    uint32_t container = 0;
    if (extensible && n > 0 && relay_safe_table(world)) {
        const ct_type_entry* last = table_field_type(world, table_component(world, type, n));
        if (last->kind == K_SEQUENCE && last->count >= 2)
            container = n;
    }
    uint32_t selector = 0;
    for (uint32_t i = 1; i <= n; ++i) {
        if (i == container)
            continue;
        const char* alternative = table_field_name(world, table_component(world, type, i));
        if (alternative && std::strcmp(alternative, name) == 0) {
            selector = i;
            break;
        }
    }
    if (selector == 0) {
        if (!extensible)
            json_raise_text(world, ROW_UNKNOWN_FIELD, name);
        selector = container;
    }
    // The proof covers root alternatives only.
    if (selector == 0 || selector == container ||
        (table_component(world, type, selector)->field_flags & FF_AFTER_EXTENSION_MARKER))
        in->proving = false;
    if (json_next_token(in) != JT_COLON)
        json_token_error(in, JT_COLON);
    json_pos_item(in, JSON_POS_COLON, 1);
    json_next_token(in);
    store_uint_sized(world, record, type->aux_word, selector, ROW_SIZE_TOO_LONG);
    unsigned char* alternative_at = record + type->optional_count;
    VyrPositionRecord* alternative = in->pos.record;
    uint64_t value_offset = in->tokenOffset;
    if (alternative) {
        alternative->number = selector;
        if (selector == 0 || selector == container)
            alternative->flags |= selector == 0 ? JSON_POS_SKIPPED : JSON_POS_UNKNOWN;
        if (selector != 0)
            alternative->type = table_field_type(world, table_component(world, type, selector));
    }
    if (selector == 0) {
        json_skip_value(in);
        json_pos_content(in, value_offset, byte_input(world).position());
    } else if (selector == container && container != 0) {
        // The alternative's text, with its quoted name and colon, in the container's octets.
        const ct_type_entry* holder = table_field_type(world, table_component(world, type, container));
        unsigned char* at = alternative_at;
        if (holder->type_flags & TF_POINTER) {
            at = new_block(world, holder->c_size);
            store_pointer(alternative_at, at);
        }
        const ct_field_entry* data_field = table_component(world, holder, 2);
        const ct_type_entry* data_type = table_field_type(world, data_field);
        unsigned char* text = nullptr;
        uint32_t length = json_capture_value(in, &text);
        unsigned char* data_at = at + data_field->offset;
        if (data_type->type_flags & TF_POINTER) {
            unsigned char* block = new_block(world, data_type->c_size);
            store_pointer(data_at, block);
            data_at = block;
        }
        store_uint_sized(world, data_at, data_type->aux_word, length, ROW_SIZE_TOO_LONG);
        store_pointer(data_at + data_type->optional_count, text);
        json_pos_content(in, value_offset, byte_input(world).position());
    } else {
        const ct_field_entry* f = table_component(world, type, selector);
        level.name(intptr_t(selector), table_field_name(world, f));
        if (field_removed(f))
            json_raise(world, ROW_REMOVED_FIELD, 0);
        json_trace_header(world, TI_INDEX, int64_t(selector) - 1);
        json_trace_deeper deeper(world);
        json_trace_name(world, table_field_name(world, f), selector);
        decode_child(in, table_field_type(world, f), alternative_at);
        if (automatic(world))
            save_key(world, type, selector - 1, alternative_at - table_component(world, type, selector)->offset);
    }
    relations.close();
    json_pos_child_end(in, parent);
    // A second member is an unexpected comma.
    if (json_next_token(in) != JT_END_OBJECT)
        json_token_error(in, JT_END_OBJECT);
    json_pos_item(in, JSON_POS_END, 1);
}

// ---- SET OF and SEQUENCE OF -------------------------------------------------------------------

namespace {

// The most elements a list keeps, and whether further ones are passed over (`VYR.Truncate`)
// rather than refused.
struct list_limit {
    uint64_t count;
    bool truncate;
};
list_limit limit_of(VyrGlobal* world, const ct_type_entry* type) {
    uint64_t truncation = truncation_count(world, type);
    if (truncation != NO_TRUNCATION)
        return {truncation, true};
    size_bounds b = bounds_of(world, type);
    if (b.extensible || b.upper == 0xFFFFFFFFu || (world->operationFlags & CONSTRAIN))
        return {NO_LIMIT, false};
    return {b.upper, false};
}

// Reads the elements of an array (the begin-array token current) and calls `element` with the
// number (from 1) of each element to keep, its first token current; further elements beyond
// the limit are skipped under truncation, else refused with row 27 and the limit. Ends with
// the end-array token current. Returns the number of elements kept.
template <typename Element>
uint64_t read_elements(json_input* in, const ct_type_entry* type, path_level& level, Element element,
                       bool linked = false) {
    VyrGlobal* world = in->world;
    if (in->token != JT_BEGIN_ARRAY)
        json_token_error(in, JT_BEGIN_ARRAY);
    list_limit limit = limit_of(world, type);
    uint64_t kept = 0;
    json_trace_header(world, TI_LENGTH, -1);
    json_trace_deeper deeper(world);
    json_pos_item(in, JSON_POS_BEGIN_ARRAY, 1);
    const ct_type_entry* element_type = in->pos.record ? element_type_of(world, type) : nullptr;
    json_next_token(in);
    uint64_t number = 0;
    // The elements past the position context's element-record limit are read with recording
    // off and counted on the list's record.
    VyrPositionRecord* list_record = in->pos.record;
    const VyrPositionContext* context = list_record ? position_context_of(world) : nullptr;
    uint64_t omitted_from = 0;
    while (in->token != JT_END_ARRAY) {
        ++number;
        level.name(intptr_t(number), nullptr);
        if (list_record && !position_element_recorded(context, number)) {
            json_pos_cursor list_cursor = in->pos;
            if (list_record->omitted == 0)
                omitted_from = in->tokenStart;
            in->pos.record = nullptr;
            {
                position_context_aside aside(world);
                if (number > limit.count) {
                    if (!limit.truncate)
                        json_raise(world, ROW_SIZE_VIOLATED, int64_t(limit.count));
                    in->proving = false;
                    json_skip_value(in);
                } else {
                    json_trace_name(world, nullptr, uint32_t(number));
                    element(number);
                    kept = number;
                }
            }
            in->pos = list_cursor;
            ++list_record->omitted;
            json_next_token(in);
            if (in->token != JT_COMMA)
                break;
            json_next_token(in);
            continue;
        }
        uint32_t flags = number > limit.count ? JSON_POS_ELEMENT | JSON_POS_SKIPPED : JSON_POS_ELEMENT;
        json_pos_cursor parent = json_pos_child(in, flags, uint32_t(number), element_type);
        if (number > limit.count) {
            if (!limit.truncate)
                json_raise(world, ROW_SIZE_VIOLATED, int64_t(limit.count));
            in->proving = false;
            uint64_t value_offset = in->tokenOffset;
            json_skip_value(in);
            // The value passed over is the rest of its record, or a content entry behind white
            // space too long for the record's own first piece.
            if (in->pos.record && (in->pos.parts > 0 || in->pos.covered != value_offset))
                json_pos_content(in, value_offset, byte_input(world).position());
        } else {
            json_trace_name(world, nullptr, uint32_t(number));
            element(number);
            kept = number;
        }
        json_pos_child_end(in, parent);
        json_next_token(in);
        if (in->token != JT_COMMA)
            break;
        json_pos_item(in, JSON_POS_COMMA, 1);
        json_next_token(in);
    }
    if (in->token != JT_END_ARRAY)
        json_token_error(in, JT_END_ARRAY);
    // The elements without records are one content piece of the list's record.
    if (list_record && list_record->omitted > 0)
        json_pos_content(in, omitted_from, in->tokenStart);
    json_pos_item(in, linked && number == 0 ? JSON_POS_END_EMPTY_LIST : JSON_POS_END, 1);
    level.name(0, nullptr);
    return kept;
}

} // namespace

void json_dec_list(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    if (in->token != JT_BEGIN_ARRAY)
        json_token_error(in, JT_BEGIN_ARRAY);
    unsigned char* head = json_dec_value_place(frame);
    const ct_type_entry* element = element_type_of(world, type);
    bool doubly = type->kind == K_SET_OF_DLINKED || type->kind == K_SEQUENCE_OF_DLINKED;
    bool with_header = type->kind == K_SET_OF_DLINKED_HEAD || type->kind == K_SEQUENCE_OF_DLINKED_HEAD;
    uint32_t node_size = type->optional_count + std::max<uint32_t>(type->count, element->c_size);
    if (doubly)
        node_size = std::max<uint32_t>(node_size, type->c_size + uint32_t(sizeof(void*)));
    store_pointer(head, nullptr);
    path_level level(world, type, CTX_LIST);
    unsigned char* link = head;
    unsigned char* previous = nullptr;
    uint64_t kept = read_elements(in, type, level, [&](uint64_t) {
        unsigned char* node = new_block(world, node_size);
        if (doubly)
            store_pointer(node + type->c_size, previous);
        else if (with_header)
            store_pointer(node + offsetof(VyrDListNode, prev), previous);
        store_pointer(link, node);
        link = node;
        previous = node;
        decode_child(in, element, node + type->optional_count);
    }, true);
    if (in->proving)
        json_prove_count(in, type, kept);
    if (with_header) {
        auto* header = reinterpret_cast<VyrListHeader*>(head);
        store_pointer(&header->last, previous);
        int32_t count = int32_t(kept);
        std::memcpy(&header->count, &count, sizeof count);
    }
}

void json_dec_array(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    if (in->token != JT_BEGIN_ARRAY)
        json_token_error(in, JT_BEGIN_ARRAY);
    const ct_type_entry* element = element_type_of(world, type);
    uint32_t size = type->count ? type->count : element->c_size;
    bool in_line = type->kind == K_SET_OF_INLINE || type->kind == K_SEQUENCE_OF_INLINE;
    bool pointer = (type->type_flags & TF_POINTER) != 0;
    path_level level(world, type, CTX_LIST);
    if (in_line && !pointer) {
        // Straight into the slot, whose C size is the room there is.
        uint64_t room = size ? (type->c_size - std::min<uint32_t>(type->c_size, type->optional_count)) / size : 0;
        unsigned char* record = frame.slot;
        uint64_t kept = read_elements(in, type, level, [&](uint64_t number) {
            if (number > room)
                json_raise(world, ROW_SIZE_VIOLATED, int64_t(number));
            decode_child(in, element, record + type->optional_count + (number - 1) * size);
        });
        store_uint_sized(world, record, type->aux_word, kept, ROW_SIZE_TOO_LONG);
        return;
    }
    // The elements are gathered in a work area that grows with them and moved once into a block
    // of their exact size: a long array never makes the decoder allocate ahead of the input.
    std::vector<unsigned char> work;
    bool relations = automatic(world);
    uint64_t kept = read_elements(in, type, level, [&](uint64_t number) {
        unsigned char* before = work.data();
        size_t used = work.size();
        work.resize(size_t(number * size), 0);
        if (relations)
            relation_block_moved(world, before, used, work.data());
        decode_child(in, element, work.data() + (number - 1) * size);
    });
    if (in_line) {
        unsigned char* record = new_block(world, std::max<size_t>(type->c_size, type->optional_count + work.size()));
        std::memcpy(record + type->optional_count, work.data(), work.size());
        if (relations)
            relation_block_moved(world, work.data(), work.size(), record + type->optional_count);
        store_uint_sized(world, record, type->aux_word, kept, ROW_SIZE_TOO_LONG);
        store_pointer(frame.slot, record);
        return;
    }
    unsigned char* record = json_dec_value_place(frame);
    store_uint_sized(world, record, type->aux_word, kept, ROW_SIZE_TOO_LONG);
    if (kept > 0) {
        unsigned char* array = new_block(world, work.size());
        std::memcpy(array, work.data(), work.size());
        if (relations)
            relation_block_moved(world, work.data(), work.size(), array);
        store_pointer(record + type->optional_count, array);
    }
}

// ---- Open types -----------------------------------------------------------------------------------

namespace {

// The type entry that PDU `pdu` names; row 43 when it names none.
const ct_type_entry* pdu_type(VyrGlobal* world, int32_t pdu) {
    const control_table* table = world->controlTable;
    if (pdu < 1 || pdu > table->pdu_count || !table->pdu_table || table->pdu_table[pdu - 1] >= table->type_count)
        json_raise(world, 43, pdu);
    return &table->type_table[table->pdu_table[pdu - 1]];
}

// The PDU that the component relation of an open type names, or 0 (none yet: the open type is
// then pending, and decoded from its text once the outermost value is complete).
int32_t related_pdu(VyrGlobal* world, const ct_type_entry* type, unsigned char* value) {
    auto* frame = static_cast<relation_frame*>(world->relationFrames);
    relation_open_type* pending_before = frame ? frame->pending : nullptr;
    relation_open_type* record = relation_resolve_open_type(world, type, value, 0);
    if (!record) {
        if (frame && frame == world->relationFrames && frame->pending != pending_before)
            relation_save_context(world);
        return 0;
    }
    int32_t pdu = relation_find_info_object(world, record);
    relation_free_frame_items(world, record);
    return pdu;
}

} // namespace

void json_dec_open_type(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    unsigned char* value = json_dec_value_place(frame);
    if (type->kind == K_ANY_POINTER) {
        in->nameLength = 0;
        unsigned char* text = nullptr;
        uint32_t length = json_capture_value(in, &text);
        if (length == 0 && strict(world))
            json_raise(world, ROW_EMPTY_ANY, 0);
        store_uint_sized(world, value, type->aux_word, length, ROW_SIZE_TOO_LONG);
        store_pointer(value + type->optional_count, text);
        return;
    }
    open_type_layout layout = open_type_layout_of(type);
    if (layout.pdu_width > 8 || layout.encoding_at + sizeof(VyrBuf) > type->c_size ||
        layout.decoded_at + sizeof(void*) > type->c_size)
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    std::memset(value, 0, type->c_size);
    // An encode with positions tells how it wrote the value: from its decoded form (the PDU
    // number) or as stored text (0).
    uintptr_t queued = 0;
    bool from_queue = json_pos_queued(in, JSON_POS_OPEN_TYPE_LIST, &queued);
    int32_t pdu = !automatic(world) ? 0 : from_queue ? int32_t(queued) : related_pdu(world, type, value);
    if (pdu != 0) {
        // Decoded as the PDU that the relation names: the value's own block (or, for a type held
        // by pointer, the block its pointer names) goes into the open type.
        const ct_type_entry* actual = pdu_type(world, pdu);
        nested_pdu_frame named(world->contextChain, pdu);
        int32_t outer_pdu = world->pduNumber;
        world->pduNumber = pdu;
        void* decoded;
        json_pos_cursor parent = json_pos_child(in, 0, uint32_t(pdu), actual);
        if (actual->type_flags & TF_POINTER) {
            void* cell = nullptr;
            decode_child(in, actual, reinterpret_cast<unsigned char*>(&cell));
            decoded = cell;
        } else {
            unsigned char* block = new_block(world, actual->c_size);
            decode_child(in, actual, block);
            decoded = block;
        }
        json_pos_child_end(in, parent);
        world->pduNumber = outer_pdu;
        if (layout.pdu_width)
            store_int_sized(world, value, layout.pdu_width, pdu, 11);
        store_pointer(value + layout.decoded_at, decoded);
        return;
    }
    // The value's JSON text as it stands, inner white space included. A component relation may
    // give its type after the PDU: its value's records then go below the open type's record, at
    // the text's place.
    in->nameLength = 0;
    unsigned char* text = nullptr;
    uint64_t text_start = in->tokenOffset;
    uint32_t length = json_capture_value(in, &text);
    if (length > 0 && automatic(world) && type->kind == K_OPEN_TYPE && in->pos.record)
        position_note_pending_open_type(world, position_context_of(world), value, in->pos.record,
                                        uint32_t(text_start), 0);
    if (length == 0 && strict(world))
        json_raise(world, ROW_EMPTY_OPEN_TYPE, 0);
    int32_t n = int32_t(length);
    std::memcpy(value + layout.encoding_at + offsetof(VyrBuf, length), &n, sizeof n);
    store_pointer(value + layout.encoding_at + offsetof(VyrBuf, value), text);
}

// ---- Contents constraints ----------------------------------------------------------------------------

void json_dec_containing(json_dec_frame& frame) {
    json_input* in = frame.in;
    VyrGlobal* world = in->world;
    const ct_type_entry* type = frame.type;
    const control_table* table = world->controlTable;
    const ct_field_entry* string_field = table ? contained_encoded_field(table, type) : nullptr;
    if (!string_field || string_field->type_index >= table->type_count)
        json_raise(world, ROW_CORRUPT_TABLE, 0);
    const ct_type_entry* string_type = &table->type_table[string_field->type_index];
    unsigned char* value = json_dec_value_place(frame);
    int32_t line = in->inner->errorLine, column = in->inner->errorPosition;
    uint64_t string_offset = in->tokenOffset;
    decode_child(in, string_type, value + string_field->offset);
    bool decode = type->count >= 2 && !(world->extendedFlags & XF_KEEP_CONTAINED);
    // An encode with positions tells whether it wrote the string from the contained value.
    uintptr_t queued = 0;
    bool decided = type->count >= 2 && json_pos_queued(in, JSON_POS_CONTAINED_LIST, &queued);
    if (decided)
        decode = queued != 0;
    ct_type_entry copy;
    const ct_type_entry* descriptor = !decode   ? nullptr
                                      : decided ? contained_pdu_descriptor(world, type, &copy)
                                                : contained_decode_descriptor(world, type, &copy);
    if (!descriptor)
        return;
    VyrPositionRecord* contained = json_pos_contained(in, descriptor, string_offset, byte_input(world).position());
    // The nested decode builds the contained value's tree below the contained record, in the
    // string's octets; the tree is then moved to their hexadecimal digits in this text. Without
    // positions nothing is recorded.
    VyrPositionRecord* nested_root = json_pos_contained_root(world, contained);
    struct root_aside {
        VyrPositionContext* context;
        VyrPositionRecord* root;
        ~root_aside() {
            if (context)
                context->root = root;
        }
    } aside{world->inner->positionContext, world->inner->positionContext ? world->inner->positionContext->root : nullptr};
    if (aside.context)
        aside.context->root = nested_root;
    // The contained encoding is decoded on this world; the outer input window and the counters
    // of this decode are put back afterwards, so the outer value goes on where it stood.
    VyrCodecWindow window = world->codecs.input;
    uint32_t offset = world->inputOffset;
    unsigned char* data = window.block;
    uint32_t position = window.pos;
    int32_t remaining = int32_t(window.length - window.pos);
    VyrDecoderInput input{&data, &position, &remaining};
    json_input saved = *in;
    decode_contained_value(world, descriptor, input, value, 0, line, column);
    *in = saved;
    world->codecs.input = window;
    world->inputOffset = offset;
    if (aside.context)
        aside.context->root = aside.root;
    // The string's first digit follows its opening quote.
    json_pos_contained_moved(world, nested_root, string_offset + 1);
}
