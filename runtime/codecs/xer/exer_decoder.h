// The E-XER decoder (X.693 extended XML encoding rules, rule id 8): the entry exer_decode,
// which reads the document with the family's own XML reader (exer_reader.h), finds the PDU by
// its number or by the qualified name of the root element, and hands the root element to the
// per-kind decoders; the frame that every per-kind decoder receives; the content helpers they
// share.
//
// A per-kind decoder is called with the reader on the value's start tag (or empty-element tag,
// `empty`); it reads the element's content and leaves the reader on the element's end tag
// (an empty-element tag stays current). It writes the value at `place` and fails only through
// exer_error, which never returns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/codecs/xer/exer_reader.h"
#include "runtime/core/positions.h"
#include "runtime/core/control_table.h"
#include "runtime/core/exer_instructions.h"

struct VyrGlobal;
struct VyrBuf;

// The run-time message rows of the decoder beside the reader's.
enum : int32_t {
    EXER_ROW_NOT_IMPLEMENTED = 2,
    EXER_ROW_PDU_NOT_IN_RANGE = 3,
    EXER_ROW_TABLE_VERSION = 5,
    EXER_ROW_START_TAG = 154,
    EXER_ROW_PDU_NAME_MISMATCH = 156,
    EXER_ROW_PDU_UNKNOWN = 157,
    EXER_ROW_END_TAG_NAME = 158,
    EXER_ROW_END_TAG = 159,
    EXER_ROW_VALUE_EXPECTED = 160,
    EXER_ROW_BOOLEAN = 214,
    EXER_ROW_PLUS_SIGN = 216,
    EXER_ROW_MINUS_ZERO = 217,
    EXER_ROW_LEADING_ZEROS = 218,
    EXER_ROW_ILLEGAL_IN_ENCODING = 248,
};

struct exer_frame {
    exer_frame* parent = nullptr;
    VyrGlobal* world = nullptr;
    exer_reader* reader = nullptr;
    const ct_type_entry* type = nullptr;
    const exer_enc_record* record = nullptr;
    const exer_instruction_record* set = nullptr;
    unsigned char* place = nullptr; // where the value goes (a pointer slot for pointer-held types)
    bool empty = false;             // the element is an empty-element tag
    const char* type_name = nullptr; // the type's name in messages
    // The value has no element of its own (an UNTAGGED component or list, a USE-NIL
    // component, a USE-TYPE or USE-UNION alternative): with `untagged` the decoder starts on
    // the current token and takes the sibling elements it accepts, leaving the reader on the
    // first one it does not; with `shared` it reads the content of the enclosing element,
    // whose start tag is current.
    bool untagged = false;
    bool shared = false;
    // The value's own markup is current: an item of a value list (a BOOLEAN or ENUMERATED item
    // written as its empty element, without an element of the item's type around it). The
    // decoder reads that element and leaves the reader on the token after it.
    bool item = false;
    // An UNTAGGED SET or SEQUENCE: the attributes of the enclosing element's start tag that its
    // ATTRIBUTE components (or those of its own UNTAGGED components) take, the encoder having
    // moved them there. Null for none.
    const std::vector<exer_attr>* moved_attributes = nullptr;
    // An attempt of tentative decoding is in progress: failures are not printed.
    bool attempt = false;
    // The component, alternative or item number of the value in its parent (1-based; 0 for
    // none), for its position record.
    uint32_t number = 0;
};

using exer_dec_fn = void (*)(exer_frame*);

// The decoder of a type kind (the unsupported decoder for kinds without one).
exer_dec_fn exer_dec_for_kind(uint32_t kind);
void exer_dec_unsupported(exer_frame* frame);
void exer_dec_null(exer_frame* frame);
void exer_dec_boolean(exer_frame* frame);
void exer_dec_integer(exer_frame* frame);
void exer_dec_enumerated(exer_frame* frame);
void exer_dec_sequence(exer_frame* frame);
void exer_dec_choice(exer_frame* frame);
void exer_dec_list(exer_frame* frame);
// Strings, octets and bits (exer_dec_strings.cpp, exer_dec_octets.cpp).
void exer_dec_char_string(exer_frame* frame);
void exer_dec_wide_string(exer_frame* frame);
void exer_dec_octet_string(exer_frame* frame);
void exer_dec_bit_string(exer_frame* frame);
// REAL, time records and huge INTEGER (exer_dec_real_time.cpp); object identifiers
// (exer_dec_oid_open.cpp).
void exer_dec_real(exer_frame* frame);
void exer_dec_time_record(exer_frame* frame);
void exer_dec_huge_integer(exer_frame* frame);
void exer_dec_oid(exer_frame* frame);
void exer_dec_encoded_oid(exer_frame* frame);
void exer_dec_any(exer_frame* frame);
void exer_dec_contents(exer_frame* frame);
// Kinds 64 and 65: a field of a fixed type (the PDU its first-index word names) whose decoding
// is deferred. Its element is kept as that type's complete encoding (the element renamed to
// the type's), or, under IGNORE_DEFER_DECODING, decoded at once into a block that the record's
// decoded word addresses.
void exer_dec_deferred(exer_frame* frame);

// Decodes the value the frame describes through its kind's decoder.
void exer_decode_value(exer_frame* frame);

// The element's character content up to the next tag, which becomes the current token; an
// empty-element tag has none. A child element raises row 160 (a value of the type expected).
std::string exer_read_text(exer_frame* frame);
// Skips whitespace content from the current token on; the reader stands on the next token that
// is no whitespace.
void exer_skip_content_space(exer_frame* frame);
// The reader must stand on the end tag that closes the frame's element.
void exer_expect_end(exer_frame* frame);
// The address of the value's storage, allocating the block of a pointer-held type.
unsigned char* exer_value_place(exer_frame* frame);

int32_t exer_decode(VyrGlobal* world, int32_t* pdu, VyrBuf* input, void** output, uint32_t flags);

// ---- Shared helpers of the constructed decoders ----------------------------------------------

// The run-time message rows of the constructed decoders.
enum : int32_t {
    EXER_ROW_LIST_SIZE_VIOLATED = 28,
    EXER_ROW_FIELD_REPEATED = 116,
    EXER_ROW_FIELD_OMITTED = 117,
    EXER_ROW_ADDITION_MISSING = 68,      // 0088E: Mandatory extension field is not present
    EXER_ROW_GROUP_FIELD_MISSING = 86,   // 0095E: Mandatory field is not present in extension group
    EXER_ROW_REMOVED_FIELD = 136,
    EXER_ROW_UNKNOWN_COMPONENT = 162,
    EXER_ROW_TAG_EXPECTED = 211,
    EXER_ROW_ATTRIBUTE_CHARACTER = 222,
    EXER_ROW_NIL_VALUE = 224,
    EXER_ROW_UNKNOWN_ATTRIBUTE = 225,
    EXER_ROW_NIL_NOT_ALLOWED = 249,
    EXER_ROW_TYPE_ATTRIBUTE = 250,
};

// The decoding flag that skips unknown elements and ignores unknown attributes.
constexpr uint32_t EXER_SKIP_UNKNOWN = 0x10000;

// The namespace of xsi:nil and xsi:type.
extern const char EXER_XSI_NAMESPACE[];

// The E-XER record of the type with table index `index` (an empty record when none).
const exer_enc_record* exer_dec_record(const exer_frame* frame, uint32_t index);
// The namespace name of a record, or null.
const char* exer_dec_namespace(const exer_frame* frame, const exer_enc_record* record);
// True when the qualified name is `local` in the record's namespace (no namespace when the
// record has none).
bool exer_name_matches(const exer_frame* frame, const exer_qname& name, const char* local,
                       const exer_enc_record* record);
// Fills a child frame for a value of `type` (table index `index`) at `place`.
void exer_child_frame(const exer_frame* parent, exer_frame* child, uint32_t index, unsigned char* place);
// Raises `row` with a number argument at the reader's position. Never returns.
[[noreturn]] void exer_error_number(exer_reader* r, int32_t row, int64_t number);
// True when the current token is a whitespace character.
bool exer_at_space(const exer_reader* r);
// With the current token a start or empty-element tag: passes over the element (its end tag,
// checked for the same name, or the empty-element tag stays current).
void exer_pass_element(exer_frame* frame);

// Stores `numbers` as the items of the list of INTEGER or ENUMERATED values that the frame
// describes (the order list of USE-ORDER), in the list's storage form and within its bound.
void exer_store_numbers(exer_frame* frame, const std::vector<int64_t>& numbers);

// Whether an element named `name` can begin an item of the list type with table index
// `list_index` standing among other elements (an UNTAGGED list): an element of the item's name,
// or for a value list an item written as its own markup.
bool exer_list_may_take(const exer_frame* frame, uint32_t list_index, const exer_qname& name);

// Stores one item, a copy of the value at `source` (the value copy's source form for the list's
// element type), as the only item of the list that the frame describes (the embedded string of
// an EMBED-VALUES value given by DEFAULT-FOR-EMPTY).
void exer_store_copied_item(exer_frame* frame, const void* source);

// Stores each text as an item of the list of character strings that the frame describes (the
// attributes an ANY-ATTRIBUTES component collects, in their "URI name=\"value\"" form).
void exer_store_texts(exer_frame* frame, const std::vector<std::string>& texts);

// The attributes of the start tag of a value that reads none itself (any kind but SET and
// SEQUENCE): a control attribute other than xsi:nil passes, xsi:nil gives 249, a repeated name
// 215, any other attribute 225 (passed over under the decoding flag 0x10000).
void exer_check_attributes(exer_frame* frame);

// Tentative decoding: runs `attempt` and returns true when it succeeded; after a failure the
// reader, the bytes at `place` (`size` of them) and the world's message are as before the
// attempt.
// `owner` at `owner_place` is the value the attempt builds: after a failure what it owns is
// freed (before the octets are put back).
bool exer_try_decode(exer_frame* frame, unsigned char* place, size_t size, void (*attempt)(void*), void* user,
                     const ct_type_entry* owner = nullptr, unsigned char* owner_place = nullptr);

// ---- Position records (decodes with positions) -----------------------------------------------

// Flags of the E-XER position records.
enum : uint32_t {
    EXER_POS_SPACE = 0x2,                 // a leading-whitespace length is recorded (first 16-bit size)
    EXER_POS_START_TAG = 0x10,
    EXER_POS_EMPTY_TAG = 0x40,
    EXER_POS_END_TAG = 0x80,
    EXER_POS_PROLOG = 0xC0000,
    EXER_POS_LIST = 0x8000800,
    EXER_POS_LIST_ITEM = 0x10800000,
    EXER_POS_IN_ENTITY = 0x40020000,
    EXER_POS_QNAME_PART = 0x8000000,      // the prefix (number 1) or local part (2) of a QName
    EXER_POS_ATTRIBUTE = 0x9000400,       // an attribute that gives a component
    EXER_POS_ANY_ATTRIBUTES = 0x9000C00,  // the attributes an ANY-ATTRIBUTES component takes
    EXER_POS_ANY_ATTRIBUTE = 0x11000400,  // one of them
    EXER_POS_ATTRIBUTE_KEPT = 0x21000400, // an unknown attribute kept for the holder
    EXER_POS_ATTRIBUTE_PASSED = 0x21080400, // an unknown attribute ignored or passed over
    // Sub-parts of a record (their length field is a content length, their three 16-bit sizes
    // those of a record).
    EXER_POS_CONTENT_PART = 0x20,         // content of `length` octets
    EXER_POS_SPACE_PART = 0x22,           // a whitespace run, then content of `length` octets
    EXER_POS_OPEN_PART = 0x100000,        // `length` still holds the content's start offset
    EXER_POS_CLOSING_PIECE = 0x200,       // the closing '>' of an empty element (third 16-bit size)
};

// The bit of the world's second option word (`extendedFlags`) under which the E-XER records
// hold their extents only: no whitespace, tag or sub-part pieces.
constexpr uint32_t EXER_POS_EXTENTS_ONLY = 0x80;

// The record of one value, and the record that was current before it.
struct exer_pos_value {
    VyrPositionRecord* record = nullptr;
    VyrPositionRecord* parent = nullptr;
};
// A run of document bytes.
struct exer_pos_span {
    uint32_t start = 0;
    uint32_t length = 0;
    bool in_entity = false;
};

// True while a decode with positions runs.
bool exer_positions_on(const VyrGlobal* world);
// The root record becomes the PDU's; the prolog gets its record. Nothing without positions.
void exer_pos_decode_begin(exer_reader* r, int32_t pdu);
// Opens the record of the value that the frame describes (nothing without positions, and
// nothing for a value read from an attribute or a list item's text); end closes it.
exer_pos_value exer_pos_value_begin(exer_frame* frame);
void exer_pos_value_end(exer_frame* frame, const exer_pos_value& value);
// The items of a LIST value as records of the current (the list's) record, and the
// whitespace runs between them as its sub-parts.
void exer_pos_list_items(exer_frame* frame, const std::vector<exer_pos_span>& items,
                         const std::vector<exer_pos_span>& spaces);
// True while the value the frame describes gets position records (a decode with positions,
// no tentative attempt, not inside pushed text).
bool exer_pos_recording(const exer_frame* frame);
// A record of an attribute of the start tag of the value that the frame describes: a child of
// `group` when given, else of the value's record, spanning the attribute from its name to its
// closing quote. Null without positions.
VyrPositionRecord* exer_pos_attribute(exer_frame* frame, const exer_attr& a, uint32_t flags, uint32_t number,
                                      const ct_type_entry* type, VyrPositionRecord* group = nullptr);
// The records of a qualified name written as content: its prefix with the colon (number 1, of
// type `prefix_type`; none without a prefix) and its local part (number 2, of `local_type`),
// children of the value's record.
void exer_pos_qname_parts(exer_frame* frame, const exer_pos_span* prefix, const exer_pos_span& local,
                          const ct_type_entry* prefix_type, const ct_type_entry* local_type);
// One of the three 16-bit lengths of a record (0 leading whitespace, 1 start tag, 2 end tag).
uint32_t exer_pos_size16(const VyrPositionRecord* record, int which);
// The E-XER record of a type (an empty record for a type without one).
const exer_enc_record* exer_dec_record_of(VyrGlobal* world, const ct_type_entry* type);
