// The run-time's diagnostics: the message table, the context chain that names the failing
// field, raising an error out of a codec call (as a VyrError exception that the call's entry
// catches), formatting messages for the public entries, the value API's error exit, and the
// ASN.1 names of type kinds and universal string tags.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// Argument kinds of a message row (bits 0-3 of its flags).
enum : uint32_t {
    ARG_NONE = 0,
    ARG_FIELD = 1,                  // i32 field number; the innermost node's component name
    ARG_TAGS = 2,                   // two u16 tags: met, expected (0 = none)
    ARG_INT64 = 3,                  // i64 (format_diagnostic: i32)
    ARG_UINT64 = 4,
    ARG_DOUBLE = 5,
    ARG_TEXT = 6,                   // quoted text
    ARG_CHAR = 7,                   // 64-bit character code
    ARG_TEXT_QUOTED = 8,
    ARG_TEXT_PLAIN = 9,
};
constexpr uint32_t DIAG_KIND_MASK = 0x0F;
constexpr uint32_t DIAG_FATAL = 0x20;
constexpr uint32_t DIAG_NO_CONTEXT = 0x40;

struct runtime_message {
    const char* text;
    int32_t code;
    uint32_t flags;
};
constexpr int32_t RUNTIME_MESSAGE_COUNT = 321;
extern const runtime_message runtime_message_table[RUNTIME_MESSAGE_COUNT];

// Message rows that the core raises by number.
enum : int32_t {
    MSG_BUFFER_TOO_SMALL = 1,
    MSG_NOT_IMPLEMENTED = 2,
    MSG_NULL_ARGUMENT = 4,
    MSG_OUT_OF_MEMORY = 6,
    MSG_MEMORY_VIOLATION = 9,
    MSG_SERIALIZATION = 13,
    MSG_NULL_CONTROL_TABLE = 37,
    MSG_END_OF_INPUT = 45,
    MSG_ZERO_BYTES = 46,
    MSG_ABOVE_VYRBLOCK = 47,
    MSG_UNRECOGNIZED_OBJECT = 49,
    MSG_UNDEFINED_MM_ERROR = 50,
    MSG_UNKNOWN_RULES = 51,
    MSG_CANNOT_OPEN_INPUT = 69,
    MSG_UNKNOWN_SIZE = 101,
    MSG_MISENCODED = 106,
    MSG_TAG_NOT_RECOGNIZED = 115,
    MSG_FIELD_OMITTED = 117,
    MSG_END_OF_INPUT_FILE = 139,
    MSG_STRING_NESTING = 181,
    MSG_VALUE_NESTING = 182,
    MSG_COMPRESSION_NOT_LINKED = 252,
    MSG_COMPRESSION_ERROR = 253,
    MSG_CHARACTER_TOO_LONG = 258,
    MSG_PADDING_NOT_ZERO = 260,
    MSG_NON_PER_RULES = 289,
    MSG_CANNOT_CLOSE_INPUT = 291,
};

// One level of the value being processed; the codecs push and pop these. Word-sized fields.
struct error_context_node {
    error_context_node* outer;      // the enclosing level
    const char* name;               // the component being processed inside this level
    const char* typeName;           // this level's own type name
    intptr_t number;                // i32: component or element number (negative: behind it)
    uintptr_t codec[5];             // the codecs' own words
    intptr_t kind;                  // CTX_* (any other value: a level of fields)
};
static_assert(sizeof(error_context_node) == 10 * sizeof(void*) &&
              offsetof(error_context_node, kind) == 9 * sizeof(void*));
enum : intptr_t { CTX_FIELDS = 0, CTX_LIST = 1, CTX_BOTTOM = 2, CTX_NESTED_PDU = 3 };

// A level whose type name is the ASN.1 name of its type's kind (an anonymous type) need not
// look that name up while nothing is wrong: `typeName` holds the marker `KIND_NAME_LATER` and
// codec word CTX_KIND_NAME_TYPE the type entry, and the message builder looks the name up
// (`context_type_name`) only when it writes a message.
extern const char KIND_NAME_LATER[];
enum : int { CTX_KIND_NAME_TYPE = 4 };
inline void set_kind_name_later(error_context_node* node, const ct_type_entry* type) {
    node->typeName = KIND_NAME_LATER;
    node->codec[CTX_KIND_NAME_TYPE] = reinterpret_cast<uintptr_t>(type);
}
// A level may also leave its whole naming to the message builder: `typeName` holds the marker
// `TYPE_NAME_LATER` and codec word CTX_KIND_NAME_TYPE the type entry; the level then shows the
// type's own name (without its prefix), or the kind name for an anonymous or nameless type.
extern const char TYPE_NAME_LATER[];
inline void set_type_name_later(error_context_node* node, const ct_type_entry* type) {
    node->typeName = TYPE_NAME_LATER;
    node->codec[CTX_KIND_NAME_TYPE] = reinterpret_cast<uintptr_t>(type);
}
// The type name a level shows: its `typeName`, or the name of the marked type entry.
const char* context_type_name(const error_context_node* node);

// While an open type's contents are decoded as PDU `pdu` inside the running decode, the
// innermost context frame (the open type's own, when there is one) names that PDU as a nested
// PDU; the frame gets its number and kind back when the guard ends.
class nested_pdu_frame {
public:
    nested_pdu_frame(error_context_node* frame, int32_t pdu)
        : frame_(frame), number_(frame ? frame->number : 0), kind_(frame ? frame->kind : 0) {
        if (frame_) {
            frame_->number = pdu;
            frame_->kind = CTX_NESTED_PDU;
        }
    }
    ~nested_pdu_frame() {
        if (frame_) {
            frame_->number = number_;
            frame_->kind = kind_;
        }
    }
    nested_pdu_frame(const nested_pdu_frame&) = delete;
    nested_pdu_frame& operator=(const nested_pdu_frame&) = delete;

private:
    error_context_node* frame_;
    intptr_t number_;
    intptr_t kind_;
};

// What raise_error throws: the call's return code. Every entry that lets a codec, a checker
// or a conversion raise catches it and returns the code.
struct VyrError {
    int32_t code;
};
// What api_raise_error throws when the value API asked to leave on fatal errors.
struct VyrApiError {
    int32_t code;
};

// Raises message `message` with its argument: builds the text into `currentMessage` (and
// `longMessage` when it does not fit 512 characters), records the row's return code as the
// call's first error and throws VyrError with it. Never returns.
[[noreturn]] void raise_error(VyrGlobal* world, int32_t message, const void* argument);

// The raise of a place where a decode may go on after an error: in a BER, DER or CER decode
// that prints its diagnostics (DEBUGPDU or the flag word's 0x4000), outside the constraint
// checker, a row that is not fatal is recorded and printed as raise_error does and the call
// returns, so that the decode goes on (the call ends with the first error's code). Any other
// raise is raise_error's and does not return.
void raise_or_go_on(VyrGlobal* world, int32_t message, const void* argument);
// The return code of a row (0 for a number outside the table).
int32_t row_code(int32_t message);
// True when a raise of `message` goes on at this point of the world's call (the case above).
bool raise_goes_on(const VyrGlobal* world, int32_t message);

// Writes `letter`, the row's text, its argument (kinds 3, 5 and 6) and ".\n" into `buffer` of
// `size` characters (cut with "..." to fit) and returns the row's return code.
int32_t format_diagnostic(VyrGlobal* world, char* buffer, size_t size, int32_t message, char letter,
                          const void* argument);

// Writes the whole message (letter, text, argument, context path, PDU, position) into
// `buffer` of `size` characters. Returns 0, or 1 when something was left out.
int error_context_text(VyrGlobal* world, int32_t message, char* buffer, size_t size, int32_t pdu,
                       const void* argument);

// The value API's error exit: records the code, calls the user callback where allowed and,
// for a fatal code under API_JUMP_ON_FATAL with a recovery point, throws VyrApiError. Returns
// the code.
int32_t api_raise_error(VyrGlobal* world, int32_t code, const void* detail1, const void* detail2);

// The ASN.1 name of a type entry's type (a constant text).
const char* type_kind_name(const ct_type_entry* type);
// The name of a universal string or time type by tag number, or null.
const char* universal_tag_name(uint32_t tag);

// Frees a decoded value through the memory manager's free-PDU operation. 6 for a null world,
// 20 without a control table, else that operation's result.
int32_t VyrFreePDU(VyrGlobal* world, int32_t pdu, void* value);
int32_t vyrGetDecodingLength(VyrGlobal* world);
int32_t vyrSetDecodingLength(VyrGlobal* world, int32_t length);
// The memory manager's kind of a marked-object handle (0 when it is none).
int32_t vyrGetMarkedObjectKind(VyrGlobal* world, intptr_t handle);

// The defaults of the TIME codec tables: each raises row 2 ("Data type has not been
// implemented yet"). The OER ones get their codec context, whose first word points at a
// record whose first word is the world.
void per_time_not_implemented(VyrGlobal* world);
void oer_time_enc_not_implemented(void* codec_context);
void oer_time_dec_not_implemented(void* codec_context);

// While the constraint checker runs: frees the saved context nodes of enclosing levels (up to
// the node where the current chain begins) and clears `savedContextChain`.
void release_saved_context_chain(VyrGlobal* world);

// Frees the enlarged text of the last diagnostic.
void world_release_long_message(VyrGlobal* world);
