// The coder-method context of the time-optimized coder writers and the small routines
// that every rule writer shares: how generated Java reads and writes a value (direct
// field access in a type's own method, accessors below it), class names and kind tests,
// the statements that empty a value before a decoder fills it, the counters that split
// long methods, and text helpers. Everything here produces Java source text; results are
// texts in the compiler's string arena, valid until the caller releases the arena.
// Broken preconditions are the fatal internal error C1071S with the file code "0010".
#pragma once

#include <cstdint>

struct gen_type;
struct gen_field;

// The file code of the internal errors of the coder-generation services.
inline constexpr char TOED_FILE_CODE[] = "0010";

// Bits of toed_ctx::flags that this layer reads or sets.
enum : uint32_t {
    TOED_CTX_PDU = 0x1,           // the top value of a PDU (or CONTAINING) method
    TOED_CTX_BUILD_NEW = 0x4,     // the decoder builds a new value object (toed_value_assign)
    TOED_CTX_OWN_METHOD = 0x10,   // the code stands in the type's own value method
    TOED_CTX_NEW_OBJECT = 0x8000, // decoded as a new object (toed_mark_new_object)
};

// A row of a built-in member table: the Java member name and its code.
struct toed_member_row {
    const char* name;
    int32_t code;
};
struct toed_member_table {
    const toed_member_row* rows;
    int32_t count;
};

// The coder-method context of one value; zero-filled by toed_ctx_init. Only the result
// text is owned (a heap copy).
struct toed_ctx {
    toed_ctx* parent;       // the enclosing value's context, none for a method's value
    const gen_type* type;   // the type of the value
    const gen_type* base;   // toed_named_base_type of the type
    const char* class_name; // the Java class of the value
    const char* value;      // the Java expression of the value object
    const char* prefix;     // the value expression followed by "."
    uintptr_t reserved7;    // the rule writers' words
    uintptr_t reserved8;
    uint32_t flags;                   // TOED_CTX_* and the rule writers' bits
    int32_t depth;                    // 0 for a method's top value, parent's + 1 below
    const toed_member_table* members; // the built-in member table (EXTERNAL, EMBEDDED PDV, CHARACTER STRING)
    uintptr_t reserved12;
    char* result;            // the expression a decoder returns / an encoder's octet count
    const char* member_name; // the component's Java name, "element" for list elements
    uintptr_t reserved15;
};

// The accessor table: a row names a stored field, its getter and its setter.
struct toed_accessor_row {
    const char* field;
    const char* getter;
    const char* setter;
};
constexpr int TOED_ACCESSOR_ROWS = 10;
extern const toed_accessor_row toed_accessor_table[TOED_ACCESSOR_ROWS];

// The built-in member tables.
extern const toed_member_table toed_embedded_pdv_members;
extern const toed_member_table toed_character_string_members;
extern const toed_member_table toed_external_members;

// Generator-wide switches and counters (toed_context_reset clears them).
struct toed_shared_state {
    bool accessor_mode = false;                // accessors even at depth 0 (static CONTAINING helpers)
    int32_t split_number = 0;                  // the number of the last split-off method of the method
    int32_t split_lines = 0;                   // the lines counted in the current method
    const char* pa_info_prefix = "_cEPAInfo_"; // the PER information prefix in force
};
extern toed_shared_state toed_state;
void toed_context_reset();

// Context life cycle.
const char* toed_ctx_init(toed_ctx* ctx, const gen_type* type, int pdu);
void toed_ctx_init_nested(toed_ctx* ctx, toed_ctx* parent, const gen_type* type);
const char* toed_ctx_set_result(toed_ctx* ctx, const char* text);
void toed_ctx_release(toed_ctx* ctx);

// Names and kinds.
const gen_type* toed_named_base_type(const gen_type* type);
const char* toed_class_name(const gen_type* type);
// The class that a type's own value methods are written in: the type's own class when it
// has one (a type defined through another may extend a class other than the one its
// reference names), else toed_class_name.
const char* toed_own_class_name(const gen_type* type);
const char* toed_kind_asn1_name(const toed_ctx* ctx);
const char* toed_type_message_name(const gen_type* type);
const char* toed_type_reference_name(const gen_type* type, const char* fallback);
bool is_external_type(const gen_type* type);
bool toed_kind_is_structured(const gen_type* type);
bool toed_kind_built_on_decode(const gen_type* type);
int toed_holder_row(const gen_type* type);
// Whether a component is generated: it has a type, is not removed, is no extension-marker
// entry and is not left out of the generated classes.
bool toed_component_generated(const gen_field* component);
// Whether a SET, SEQUENCE or CHOICE type (or an EXTENSIBLE one by directive) is extensible.
bool toed_type_extensible(const gen_type* type);

// Value expressions.
const char* toed_value_access(const toed_ctx* ctx, int row);
const char* toed_accessor(const toed_ctx* ctx, const char* field, const char* getter);
const char* toed_value_set(const toed_ctx* ctx, int row, const char* value);
void toed_value_assign(const toed_ctx* ctx, const char* target, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void toed_write_return(const toed_ctx* ctx);
const char* toed_strip_cast(const char* text);
const char* toed_getter_to_setter(const char* text);
int toed_count_access_steps(const char* text);
char* toed_dots_to_underscores(const char* text); // a heap copy (freemem)

// Shared code.
void toed_write_value_reset(const toed_ctx* ctx);

// The static helper "checkRemoved" of the class being written, which the PER and OER
// decoders call for a removed component's presence bit: each decoder writer asks for it,
// and the driver writes it once, after the class's last decoder method.
void toed_request_check_removed();
void toed_write_check_removed_if_requested();

// Method splitting.
void toed_split_reset_number();
void toed_split_reset_lines();
int32_t toed_split_lines();
int32_t toed_split_next_number();
int toed_pick_by_debug_level(const int triple[3]);

// Other shared routines.
// The fixed identification of an EMBEDDED PDV or CHARACTER STRING type: whether its
// constraints select exactly one of "syntaxes" (with a value) or "fixed" for the
// component "identification"; with `out`, 1 for "fixed", or 0 and the byte-array texts
// of the abstract and transfer syntax identifiers.
struct toed_fixed_id {
    int fixed;
    const char* abstract_syntax;
    const char* transfer_syntax;
};
bool toed_fixed_identification(const gen_type* type, toed_fixed_id* out);
const char* toed_pa_info_reference(const toed_ctx* ctx, const char* name);
// The last node of a singly linked list through `next`.
template <typename Node>
Node* toed_list_last(Node* node) {
    while (node != nullptr && node->next != nullptr)
        node = node->next;
    return node;
}
