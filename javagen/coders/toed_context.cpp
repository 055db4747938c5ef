// The coder-method context and the shared writer routines of the time-optimized coders
// (see toed_context.h).
#include "javagen/coders/toed_context.h"

#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/value_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/string_arena.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/parse/oid_arcs.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_literals.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"


// The check numbers of this file's internal errors.
enum : int32_t {
    CHECK_NO_CLASS_NAME = 305,
    CHECK_NESTED_WITHOUT_PARENT = 360,
    CHECK_CAST_WITHOUT_INNER = 1023,
    CHECK_NEGATIVE_ROW = 2679,
    CHECK_LINE_OVERFLOW = 2933,
};

const toed_accessor_row toed_accessor_table[TOED_ACCESSOR_ROWS] = {
    /* 0 */ {"mChosenFlag", "getChosenFlag()", "setChosenFlag"},
    /* 1 */ {"mChosenValue", "getChosenValue()", "setChosenValue"},
    /* 2 */ {"mDecodedValue", "getDecodedValue()", "setDecodedValue"},
    /* 3 */ {"mValue", "byteArrayValue()", "setValue"},
    /* 4 */ {"mValue", "byteArrayValue()", "setValue"},
    /* 5 */ {"mValue", "longValue()", "setValue"},
    /* 6 */ {"mValue", "stringValue()", "setValue"},
    /* 7 */ {"mValue", "intArrayValue()", "setValue"},
    /* 8 */ {"mValue", "booleanValue()", "setValue"},
    /* 9 */ {"mValue", "bigIntegerValue()", "setValue"},
};

namespace {

// The member rows of the three built-in structured types; the row number is the
// component's position.
const toed_member_row embedded_pdv_rows[] = {
    {"_identification", 2},
    {"_data_value", 0},
    {"EmbeddedPDV.Identification.syntaxes_chosen", 6},
    {"EmbeddedPDV.Identification.syntax_chosen", 6},
    {"EmbeddedPDV.Identification.presentation_context_id_chosen", 6},
    {"EmbeddedPDV.Identification.context_negotiation_chosen", 6},
    {"EmbeddedPDV.Identification.transfer_syntax_chosen", 6},
    {"EmbeddedPDV.Identification.fixed_chosen", 6},
};
const toed_member_row character_string_rows[] = {
    {"_identification", 2},
    {"_string_value", 0},
    {"EmbeddedPDV.Identification.syntaxes_chosen", 6},
    {"EmbeddedPDV.Identification.syntax_chosen", 6},
    {"EmbeddedPDV.Identification.presentation_context_id_chosen", 6},
    {"EmbeddedPDV.Identification.context_negotiation_chosen", 6},
    {"EmbeddedPDV.Identification.transfer_syntax_chosen", 6},
    {"EmbeddedPDV.Identification.fixed_chosen", 6},
};
const toed_member_row external_rows[] = {
    {"_direct_reference", 0},
    {"_indirect_reference", 0},
    {"_data_value_descriptor", 0},
    {"_encoding", 1},
    {"External.Encoding.single_ASN1_type_chosen", 3},
    {"External.Encoding.octet_aligned_chosen", 3},
    {"External.Encoding.arbitrary_chosen", 3},
    {"OpenType", 0},
};

[[noreturn]] void internal_error(int32_t check) {
    exer_internal_error(TOED_FILE_CODE, check);
}

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

bool character_string_kind(int32_t kind) {
    return kind_in(kind,
                   {GK_CHAR_STRING_PADDED, GK_CHAR_STRING_VARYING, GK_CHAR_STRING_NULLTERM,
                    GK_CHAR_STRING_UNBOUNDED, GK_CHAR_STRING_VARYING_LINKED, GK_CHAR_STRING_NULLTERM_LINKED,
                    GK_CHAR_STRING_UNBOUNDED_LINKED, GK_CHAR_STRING_VARYING_DLINKED,
                    GK_CHAR_STRING_NULLTERM_DLINKED, GK_CHAR_STRING_UNBOUNDED_DLINKED, GK_BMP_STRING,
                    GK_UNIVERSAL_STRING, GK_CHAR_STRING_ONECHAR, GK_TIME, JK_HUGE_CHAR_STRING,
                    JK_HUGE_BMP_STRING, JK_HUGE_UTF8_STRING});
}

bool list_kind_for_reset(int32_t kind) {
    return kind_in(kind, {GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY,
                          GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                          GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS});
}

const structure_info* structure_of(const gen_type* type) {
    return type != nullptr ? static_cast<const structure_info*>(type->detail) : nullptr;
}

// The contained type of a CONTAINING type: the second of its two components.
const gen_type* contained_of(const gen_type* type) {
    const structure_info* structure = structure_of(type);
    if (structure == nullptr || structure->fields == nullptr || structure->field_count < 2) return nullptr;
    return structure->fields[1].type;
}

// The ASN.1 name of a kind by the groups of the coder writers (CONTAINING and the
// character strings are answered by the callers).
const char* kind_group_name(int32_t kind) {
    switch (kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
    case GK_HUGE_INTEGER:
        return "INTEGER";
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
    case JK_HUGE_BIT_STRING:
        return "BIT STRING";
    case GK_NULL:
        return "NULL";
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        return "ENUMERATED";
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        return "REAL";
    case GK_BOOLEAN:
        return "BOOLEAN";
    case GK_ANY_INLINE:
    case GK_ANY:
    case GK_ANY_LINKED:
    case GK_ANY_DLINKED:
        return "ANY";
    case GK_SET:
        return "SET";
    case GK_SEQUENCE:
        return "SEQUENCE";
    case GK_CHOICE:
        return "CHOICE";
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case GK_SET_OF_DLINKED_PLUS:
    case JK_HUGE_SET_OF:
        return "SET OF";
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case GK_SEQUENCE_OF_DLINKED_PLUS:
    case JK_HUGE_SEQUENCE_OF:
        return "SEQUENCE OF";
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
    case JK_HUGE_OCTET_STRING:
        return "OCTET STRING";
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case JK_NULLTERM_OID:
        return "OBJECT IDENTIFIER";
    case GK_UTC_TIME:
        return "UTCTime";
    case GK_GENERALIZED_TIME:
        return "GeneralizedTime";
    case GK_EMBEDDED_PDV:
        return "EMBEDDED PDV";
    case GK_CHARACTER_STRING:
        return "CHARACTER STRING";
    case GK_OPEN_TYPE:
    case GK_OPEN_TYPE_DEFER:
    case JK_HUGE_OPEN_TYPE:
    case JK_HUGE_DEFERRED:
        return "TYPE-IDENTIFIER.&Type";
    case GK_RELATIVE_OID_ENCODED:
        return "RELATIVE-OID";
    default:
        return "";
    }
}

const char* type_kind_name(const gen_type* type, int depth) {
    if (type == nullptr) return "";
    if (character_string_kind(type->kind)) return string_type_name(uint16_t(java_string_code(type)));
    if (type->kind == GK_CONTENTS_WRAPPER)
        return depth < 8 ? type_kind_name(contained_of(type), depth + 1) : "";
    if (type->kind == GK_SEQUENCE && is_external_type(type)) return "EXTERNAL";
    return kind_group_name(type->kind);
}

const char* member_access_name(const toed_ctx* ctx, int32_t position, const gen_field& component) {
    if (ctx->members != nullptr) {
        if (position < ctx->members->count) return ctx->members->rows[position].name;
        return nullptr;
    }
    const char* name = java_field_of(&component).java_name;
    return name != nullptr ? name : component.name;
}

// The field of the run-time's EMBEDDED PDV and CHARACTER STRING classes that holds a
// component: its identifier with '-' as '_' (data_value_descriptor).
const char* runtime_field_name(const char* identifier) {
    if (identifier == nullptr) return nullptr;
    char* name = arena_dup(identifier);
    for (char* c = name; *c != '\0'; ++c)
        if (*c == '-') *c = '_';
    return name;
}

} // namespace

const toed_member_table toed_embedded_pdv_members = {embedded_pdv_rows, 8};
const toed_member_table toed_character_string_members = {character_string_rows, 8};
const toed_member_table toed_external_members = {external_rows, 8};

toed_shared_state toed_state;

void toed_context_reset() {
    toed_state = toed_shared_state{};
}

// Context life cycle.

const char* toed_ctx_init(toed_ctx* ctx, const gen_type* type, int pdu) {
    std::memset(ctx, 0, sizeof *ctx);
    ctx->type = type;
    ctx->base = toed_named_base_type(type);
    ctx->class_name = toed_class_name(type);
    if (pdu != 0) ctx->flags |= TOED_CTX_PDU;
    return ctx->class_name;
}

void toed_ctx_init_nested(toed_ctx* ctx, toed_ctx* parent, const gen_type* type) {
    if (parent == nullptr) internal_error(CHECK_NESTED_WITHOUT_PARENT);
    toed_ctx_init(ctx, type, 0);
    ctx->parent = parent;
    ctx->depth = parent->depth + 1;
}

const char* toed_ctx_set_result(toed_ctx* ctx, const char* text) {
    freemem(ctx->result);
    ctx->result = text != nullptr ? dupstr(text) : nullptr;
    return ctx->result;
}

void toed_ctx_release(toed_ctx* ctx) {
    freemem(ctx->result);
    ctx->result = nullptr;
}

// Names and kinds.

const gen_type* toed_named_base_type(const gen_type* type) {
    const gen_type* base = nullptr;
    const gen_type* step = type;
    for (int depth = 0; step != nullptr && depth < 64; ++depth) {
        if (java_marks_exist(step)) {
            const java_type_marks& marks = java_marks_of(step);
            if (marks.class_name != nullptr && (marks.has_class || marks.top_level_class)) base = step;
        }
        const gen_type* next = java_reference_target(step);
        if (next == step) break;
        step = next;
    }
    return base != nullptr ? base : type;
}

const char* toed_class_name(const gen_type* type) {
    std::string name = type != nullptr ? java_type_class_name(type, 2) : std::string();
    if (name.empty()) internal_error(CHECK_NO_CLASS_NAME);
    return arena_dup(name.c_str());
}

const char* toed_own_class_name(const gen_type* type) {
    if (type != nullptr && java_marks_exist(type)) {
        const java_type_marks& marks = java_marks_of(type);
        if (marks.class_name != nullptr && (marks.has_class || marks.top_level_class))
            return arena_dup(java_type_plain_name(type, 2).c_str());
    }
    return toed_class_name(type);
}

const char* toed_kind_asn1_name(const toed_ctx* ctx) {
    return type_kind_name(ctx != nullptr ? ctx->type : nullptr, 0);
}

const char* toed_type_message_name(const gen_type* type) {
    if (type == nullptr) return "";
    if (character_string_kind(type->kind)) return string_type_name(uint16_t(java_string_code(type)));
    if (type->kind == GK_OPEN_TYPE) return "ABSTRACT-SYNTAX.&Type";
    if (type->kind == GK_OPEN_TYPE_DEFER || type->kind == GK_OPEN_TYPE_OBJHANDLE) return "DEFERRED TYPE";
    if (type->kind == GK_CONTENTS_WRAPPER) return type_kind_name(type, 0);
    const char* name = kind_asn1_name(type->kind);
    return name != nullptr ? name : "";
}

const char* toed_type_reference_name(const gen_type* type, const char* fallback) {
    const gen_type* step = type;
    for (int depth = 0; step != nullptr && depth < 64; ++depth) {
        if (step->info != nullptr && step->info->assigned_name != nullptr) return step->info->assigned_name;
        const gen_type* next = java_reference_target(step);
        if (next == step) break;
        step = next;
    }
    return fallback;
}

bool is_external_type(const gen_type* type) {
    return type != nullptr && java_type_is_external(type);
}

bool toed_kind_is_structured(const gen_type* type) {
    return type != nullptr &&
           kind_in(type->kind, {GK_SET, GK_SEQUENCE, GK_CHOICE, GK_SET_OF_ARRAY, GK_SET_OF_LINKED,
                                GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY, GK_SEQUENCE_OF_LINKED,
                                GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED, GK_SEQUENCE_OF_DLINKED});
}

bool toed_kind_built_on_decode(const gen_type* type) {
    if (type == nullptr) return false;
    return kind_in(type->kind, {GK_ENUMERATED,
                                GK_OCTET_STRING_UNBOUNDED,
                                GK_OCTET_STRING_VARYING,
                                GK_CHAR_STRING_PADDED,
                                GK_CHAR_STRING_VARYING,
                                GK_CHAR_STRING_NULLTERM,
                                GK_CHAR_STRING_UNBOUNDED,
                                GK_OCTET_STRING_UNBOUNDED_LINKED,
                                GK_OCTET_STRING_VARYING_LINKED,
                                GK_CHAR_STRING_VARYING_LINKED,
                                GK_CHAR_STRING_NULLTERM_LINKED,
                                GK_CHAR_STRING_UNBOUNDED_LINKED,
                                GK_OCTET_STRING_UNBOUNDED_DLINKED,
                                GK_OCTET_STRING_VARYING_DLINKED,
                                GK_CHAR_STRING_VARYING_DLINKED,
                                GK_CHAR_STRING_NULLTERM_DLINKED,
                                GK_CHAR_STRING_UNBOUNDED_DLINKED,
                                GK_BMP_STRING,
                                GK_UNIVERSAL_STRING,
                                GK_ENUMERATED_UNSIGNED,
                                GK_CHAR_STRING_ONECHAR,
                                GK_HUGE_INTEGER,
                                GK_OID_ENCODED,
                                GK_RELATIVE_OID_ENCODED});
}

int toed_holder_row(const gen_type* type) {
    return type != nullptr && type->kind == GK_CHOICE ? 1 : -1;
}

bool toed_component_generated(const gen_field* component) {
    if (component == nullptr || component->type == nullptr || component->offset < 0) return false;
    // The entries of extension markers and the relay-safe store of unknown extensions
    // are no Java members.
    if ((component->flags & GEN_FIELD_EXTENSION_MARKER) != 0) return false;
    return !(java_marks_exist(component->type) && java_marks_of(component->type).left_out);
}

bool toed_type_extensible(const gen_type* type) {
    return type != nullptr &&
           ((type->flags & GEN_TYPE_EXTENSIBLE) != 0 || java_type_has_extension_marker(type));
}

// Value expressions.

const char* toed_value_access(const toed_ctx* ctx, int row) {
    if (row < 0 || row >= TOED_ACCESSOR_ROWS) internal_error(CHECK_NEGATIVE_ROW);
    return toed_accessor(ctx, toed_accessor_table[row].field, toed_accessor_table[row].getter);
}

const char* toed_accessor(const toed_ctx* ctx, const char* field, const char* getter) {
    bool direct = ctx->depth == 0 && !toed_state.accessor_mode;
    return arena_concat(ctx->prefix != nullptr ? ctx->prefix : "", direct ? field : getter);
}

const char* toed_value_set(const toed_ctx* ctx, int row, const char* value) {
    if (row < 0 || row >= TOED_ACCESSOR_ROWS) internal_error(CHECK_NEGATIVE_ROW);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    const toed_accessor_row& r = toed_accessor_table[row];
    if (ctx->depth == 0 && !toed_state.accessor_mode) return arena_concat(prefix, r.field, " = ", value);
    return arena_concat(prefix, r.setter, "(", value, ")");
}

void toed_value_assign(const toed_ctx* ctx, const char* target, const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text(size_t(length > 0 ? length : 0), '\0');
    if (length > 0) std::vsnprintf(&text[0], size_t(length) + 1, format, args);
    va_end(args);
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    if (target != nullptr)
        java_emit_line("%s = %s;", target, text.c_str());
    else if ((ctx->flags & TOED_CTX_BUILD_NEW) != 0)
        java_emit_line("%s = new %s(%s);", toed_strip_cast(ctx->value != nullptr ? ctx->value : ""),
                       ctx->class_name, text.c_str());
    else if (ctx->depth > 0 || toed_state.accessor_mode)
        java_emit_line("%ssetValue(%s);", prefix, text.c_str());
    else
        java_emit_line("%smValue = %s;", prefix, text.c_str());
}

void toed_write_return(const toed_ctx* ctx) {
    java_emit_line("return %s;",
                   ctx->result != nullptr ? ctx->result : (ctx->value != nullptr ? ctx->value : ""));
}

const char* toed_strip_cast(const char* text) {
    size_t length = std::strlen(text);
    if (length < 3 || std::strncmp(text, "((", 2) != 0 || text[length - 1] != ')') return text;
    const char* close = std::strchr(text, ')');
    if (close == text + length - 1) internal_error(CHECK_CAST_WITHOUT_INNER);
    const char* start = close + 1;
    std::string inner(start, size_t(text + length - 1 - start));
    return arena_dup(inner.c_str());
}

const char* toed_getter_to_setter(const char* text) {
    size_t length = text != nullptr ? std::strlen(text) : 0;
    if (length < 4 || std::strncmp(text, "get", 3) != 0 || std::strcmp(text + length - 2, "()") != 0)
        return nullptr;
    std::string setter(text, length - 2);
    setter[0] = 's';
    return arena_dup(setter.c_str());
}

int toed_count_access_steps(const char* text) {
    int steps = 0;
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == '.') ++steps;
        if (*p == '(' && (p == text || p[-1] != '(')) ++steps;
    }
    return steps;
}

char* toed_dots_to_underscores(const char* text) {
    char* copy = dupstr(text != nullptr ? text : "");
    for (char* p = copy; *p != '\0'; ++p)
        if (*p == '.') *p = '_';
    return copy;
}

// Shared code.

void toed_write_value_reset(const toed_ctx* ctx) {
    const gen_type* type = ctx->type;
    if (type == nullptr) return;
    const char* prefix = ctx->prefix != nullptr ? ctx->prefix : "";
    if (list_kind_for_reset(type->kind)) {
        java_emit_line("if (%s%s != null)", prefix, toed_names.elements);
        java_emit_line_at(java_emitter.level + 1, "%s%s.clear();", prefix, toed_names.elements);
        return;
    }
    if (type->kind == GK_CHOICE) {
        if (flag_on(flag::relaySafe) && toed_type_extensible(type)) java_emit_line("%sdelete();", prefix);
        return;
    }
    bool builtin =
        type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING || is_external_type(type);
    if (type->kind != GK_SET && type->kind != GK_SEQUENCE && !builtin) return;
    toed_ctx local = *ctx;
    if (local.members == nullptr && builtin)
        local.members = type->kind == GK_EMBEDDED_PDV       ? &toed_embedded_pdv_members
                        : type->kind == GK_CHARACTER_STRING ? &toed_character_string_members
                                                            : &toed_external_members;
    const structure_info* structure = structure_of(type);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count;
         ++i) {
        const gen_field& component = structure->fields[i];
        if (!toed_component_generated(&component)) continue;
        if ((component.flags & (GEN_FIELD_OPTIONAL | GEN_FIELD_EXTENSION)) == 0) continue;
        const char* name = member_access_name(&local, i, component);
        if (type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING)
            name = runtime_field_name(component.name); // the run-time class's own field
        if (name == nullptr) continue;
        const char* setter = builtin ? toed_getter_to_setter(name) : nullptr;
        if (setter != nullptr)
            java_emit_line("%s%s(null);", prefix, setter);
        else
            java_emit_line("%s%s = null;", prefix, name);
    }
    if (flag_on(flag::relaySafe) && toed_type_extensible(type) &&
        (type->kind == GK_SET || type->kind == GK_SEQUENCE)) {
        java_emit_line("%sremoveAllUnknownExtensions();", prefix);
        java_emit_line("%ssetRelayID(null);", prefix);
    }
}

// Method splitting.

void toed_split_reset_number() {
    toed_state.split_number = 0;
}

void toed_split_reset_lines() {
    toed_state.split_lines = 0;
    java_emit_mark();
}

int32_t toed_split_lines() {
    int32_t added = java_lines_since_mark();
    if (added < 0 || toed_state.split_lines > INT32_MAX - added) internal_error(CHECK_LINE_OVERFLOW);
    toed_state.split_lines += added;
    java_emit_mark();
    return toed_state.split_lines;
}

namespace {
bool check_removed_requested = false;
}

void toed_request_check_removed() {
    check_removed_requested = true;
}

void toed_write_check_removed_if_requested() {
    if (!check_removed_requested) return;
    check_removed_requested = false;
    java_emit("\n");
    java_emit_line("public static boolean checkRemoved(boolean removePresent, String name)");
    java_emit_line_at(java_emitter.level + 1, "throws DecoderException");
    java_emit_line("{");
    java_emit_line_at(java_emitter.level + 1, "if (removePresent)");
    java_emit_line_at(java_emitter.level + 2,
                      "throw new DecoderException(com.vyr.util.ExceptionDescriptor._per_field_removed, null, name);");
    java_emit_line_at(java_emitter.level + 1, "else");
    java_emit_line_at(java_emitter.level + 2, "return false;");
    java_emit_line("}");
}

int32_t toed_split_next_number() {
    return ++toed_state.split_number;
}

int toed_pick_by_debug_level(const int triple[3]) {
    if (java_options.debug_level2) return triple[2];
    if (flag_on(flag::debug)) return triple[1];
    return triple[0];
}

// Other shared routines.

namespace {

// Bounds of the walk over constraints written in the module: nesting and list lengths.
constexpr int fixed_id_max_depth = 64;
constexpr int fixed_id_max_list = 100000;

// The selections of the alternatives of "identification" met so far.
struct fixed_id_walk {
    int selections = 0;
    bool fixed = false;
    value_node* syntaxes = nullptr; // the value of the last "syntaxes" selection
};

bool atom_is(const name_atom* atom, const char* text) {
    return atom != nullptr && std::strcmp(atom_text(atom), text) == 0;
}

// The first single value of a constraint list, looking into parenthesized elements and
// intersections; none when another kind of element stands first.
value_node* single_value_of(const constraint_node* list, int depth) {
    if (list == nullptr || depth > fixed_id_max_depth) return nullptr;
    if (list->kind == CONSTRAINT_SINGLE_VALUE) return list->operand[0].value;
    if (list->kind == CONSTRAINT_PARENTHESISED || list->kind == CONSTRAINT_INTERSECTION)
        return single_value_of(list->operand[0].element, depth + 1);
    return nullptr;
}

// The constraints on "identification": WITH COMPONENTS on its CHOICE that make "fixed"
// PRESENT or give "syntaxes" a single value. Unions and extensible elements allow other
// alternatives and select nothing.
void identification_selections(const constraint_node* list, fixed_id_walk& walk, int depth) {
    if (depth > fixed_id_max_depth) return;
    int count = 0;
    for (const constraint_node* c = list; c != nullptr && count < fixed_id_max_list; c = c->next, ++count) {
        if (c->kind == CONSTRAINT_PARENTHESISED || c->kind == CONSTRAINT_INTERSECTION) {
            identification_selections(c->operand[0].element, walk, depth + 1);
            continue;
        }
        if (c->kind != CONSTRAINT_WITH_COMPONENTS) continue;
        int names = 0;
        for (const named_constraint* n = c->operand[0].named; n != nullptr && names < fixed_id_max_list;
             n = n->next, ++names) {
            if (atom_is(n->name, "fixed") && n->presence == PRESENCE_PRESENT) {
                ++walk.selections;
                walk.fixed = true;
            } else if (atom_is(n->name, "syntaxes") && n->presence != PRESENCE_ABSENT) {
                value_node* value = single_value_of(n->constraint, 0);
                if (value == nullptr) continue;
                ++walk.selections;
                walk.fixed = false;
                walk.syntaxes = value;
            }
        }
    }
}

// The type's own constraints: WITH COMPONENTS naming "identification" with a constraint.
void type_selections(const constraint_node* list, fixed_id_walk& walk, int depth) {
    if (depth > fixed_id_max_depth) return;
    int count = 0;
    for (const constraint_node* c = list; c != nullptr && count < fixed_id_max_list; c = c->next, ++count) {
        if (c->kind == CONSTRAINT_PARENTHESISED || c->kind == CONSTRAINT_INTERSECTION) {
            type_selections(c->operand[0].element, walk, depth + 1);
            continue;
        }
        if (c->kind != CONSTRAINT_WITH_COMPONENTS) continue;
        int names = 0;
        for (const named_constraint* n = c->operand[0].named; n != nullptr && names < fixed_id_max_list;
             n = n->next, ++names)
            if (atom_is(n->name, "identification") && n->presence != PRESENCE_ABSENT && n->constraint != nullptr)
                identification_selections(n->constraint, walk, 0);
    }
}

// The Java byte-array text of an OBJECT IDENTIFIER value, or none when an arc is not
// known or does not fit 32 bits.
const char* oid_literal_of(value_node* value) {
    std::vector<oid_arc> arcs;
    if (value != nullptr) value = value_strip_refs(value);
    if (value == nullptr || !collect_oid_arcs(value, arcs) || arcs.empty()) return nullptr;
    std::vector<uint32_t> numbers;
    for (const oid_arc& arc : arcs) {
        if (!arc.has_number) return nullptr;
        const char* text = num_to_text(&arc.number);
        if (text == nullptr || *text < '0' || *text > '9') return nullptr;
        char* end = nullptr;
        unsigned long long n = std::strtoull(text, &end, 10);
        if (end == nullptr || *end != '\0' || n > UINT32_MAX) return nullptr;
        numbers.push_back(uint32_t(n));
    }
    return java_oid_literal(numbers.data(), int32_t(numbers.size()), false);
}

// The component value of a SEQUENCE value with the identifier.
value_node* component_value(value_node* sequence, const char* identifier) {
    int count = 0;
    for (named_value* n = sequence->payload[0].components; n != nullptr && count < fixed_id_max_list;
         n = n->next, ++count) {
        // The component's identifier; a value written as a reference carries the name of
        // the value it refers to, so its own name is asked only without a component.
        const name_atom* name = n->component != nullptr ? n->component->name
                                : n->value != nullptr    ? n->value->name
                                                         : nullptr;
        if (atom_is(name, identifier)) return n->value;
    }
    return nullptr;
}

} // namespace

bool toed_fixed_identification(const gen_type* type, toed_fixed_id* out) {
    if (out != nullptr) *out = toed_fixed_id{};
    if (type == nullptr || (type->kind != GK_EMBEDDED_PDV && type->kind != GK_CHARACTER_STRING)) return false;
    if (type->info == nullptr) return false;
    fixed_id_walk walk;
    type_selections(type->info->constraints, walk, 0);
    if (walk.selections != 1) return false;
    if (walk.fixed) {
        if (out != nullptr) out->fixed = 1;
        return true;
    }
    // "syntaxes": the abstract and transfer syntax identifiers of the SEQUENCE value.
    value_node* syntaxes = walk.syntaxes != nullptr ? value_strip_refs(walk.syntaxes) : nullptr;
    if (syntaxes == nullptr) return false;
    const char* abstract_syntax = oid_literal_of(component_value(syntaxes, "abstract"));
    const char* transfer_syntax = oid_literal_of(component_value(syntaxes, "transfer"));
    if (abstract_syntax == nullptr || transfer_syntax == nullptr) return false;
    if (out != nullptr) {
        out->fixed = 0;
        out->abstract_syntax = abstract_syntax;
        out->transfer_syntax = transfer_syntax;
    }
    return true;
}

const char* toed_pa_info_reference(const toed_ctx* ctx, const char* name) {
    if (ctx->parent == nullptr || ctx->member_name == nullptr) return name;
    bool unnamed = std::strcmp(ctx->member_name, "element") == 0;
    if (unnamed) {
        bool own = java_marks_exist(ctx->type) && java_marks_of(ctx->type).class_name != nullptr &&
                   (java_marks_of(ctx->type).has_class || java_marks_of(ctx->type).top_level_class);
        if (!own && std::strcmp(name, toed_state.pa_info_prefix) == 0)
            return arena_concat("com.vyr.metadata.", ctx->class_name, "PAInfo.paInfo");
        return arena_concat(ctx->class_name, ".", name);
    }
    return arena_concat(ctx->parent->class_name, ".", name, ctx->member_name);
}
