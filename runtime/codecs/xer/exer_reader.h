// The E-XER decoder's own XML reader: a pull reader for UTF-8 XML 1.0 documents with
// Namespaces in XML, written for the decoders of X.693's extended rules. It reads the prolog
// (byte order mark, XML declaration, comments, processing instructions, one DOCTYPE whose
// internal subset may declare general entities), then gives the document's content one
// character or one tag at a time: references are resolved, entities expanded, CDATA sections
// read as plain characters, comments and processing instructions dropped, line ends (CR LF and
// a lone CR) read as LF. Tags carry their qualified names resolved against the namespace
// declarations in scope. Marks let a decoder try one reading and go back to an earlier token
// with the same line and column; raw copies give an element's content as XML text.
//
// The reader is one interface for the per-kind decoders and the value-level services. The
// names the per-kind decoders use map onto it as follows:
//   raising a row (exer_raise)                     -> exer_error
//   saving and restoring the state (exer_save_state,
//     exer_restore_state, exer_drop_state)          -> exer_mark_save, exer_mark_restore,
//                                                      exer_mark_drop
//   finishing the components of an element
//     (exer_finish_components)                     -> exer_end_components (decoder entry)
//   the decoder frame (exer_dec_frame)             -> exer_frame (decoder entry)
//
// Input comes from an input provider one block at a time; the document's bytes are kept for
// the whole decode, so that marks and raw copies work across block ends. Every failure raises
// its run-time message through raise_error (with the line and position of the input) and never
// returns; bad input never reads past a bound. Entity expansion is limited twice: at most eight
// input levels are open at once, and the replacement text expanded in one document may not
// exceed a fixed multiple of the input's size (with a floor, except for a document nested in
// another), so that entities that refer to each other cannot expand exponentially; both limits
// raise row 194.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct VyrGlobal;

// The run-time message rows that the reader raises.
enum : int32_t {
    EXER_ROW_END_OF_INPUT = 45,
    EXER_ROW_INTERNAL = 124,
    EXER_ROW_BAD_UTF8 = 135,
    EXER_ROW_START_TAG_EXPECTED = 155,
    EXER_ROW_TAG_SYNTAX = 167,
    EXER_ROW_COMMENT = 170,
    EXER_ROW_ATTRIBUTE = 178,
    EXER_ROW_ATTRIBUTE_EQUAL = 179,
    EXER_ROW_CHAR_REF_CHARACTER = 186,
    EXER_ROW_CHAR_REF = 187,
    EXER_ROW_UNKNOWN_ENTITY = 188,
    EXER_ROW_ENTITY_REF = 189,
    EXER_ROW_PREFIX_UNDEFINED = 190,
    EXER_ROW_CDATA_UNFINISHED = 191,
    EXER_ROW_CDATA_EXPECTED = 192,
    EXER_ROW_ILLEGAL_CHARACTER = 193,
    EXER_ROW_TOO_COMPLEX = 194,
    EXER_ROW_ENTITY_UNSUPPORTED = 195,
    EXER_ROW_ENTITY_ILL_FORMED = 197,
    EXER_ROW_ENTITY_NOT_WELL_FORMED = 198,
    EXER_ROW_ROOT_EXPECTED = 199,
    EXER_ROW_DTD = 200,
    EXER_ROW_DTD_DUPLICATE = 201,
    EXER_ROW_NOTATION = 202,
    EXER_ROW_PREFIX_TWICE = 209,
    EXER_ROW_DEFAULT_NS_TWICE = 210,
    EXER_ROW_NS_URI = 227,
    EXER_ROW_NAME_EXPECTED = 246,
    EXER_ROW_XML_PREFIX = 251,
    EXER_ROW_XML_DECLARATION = 269,
    EXER_ROW_DTD_ROOT_NAME = 281,
    EXER_ROW_END_TAG_NAME_MISMATCH = 158,
    // An encoding other than UTF-8 or US-ASCII is an error in the XML declaration: the table
    // has no row of its own for it.
    EXER_ROW_XML_ENCODING = 269,
};

// The input provider: `next` gives the next block of the document (its length in `*length`),
// or null at the end of the input. The blocks need to stay valid only until the next call.
struct exer_input_ops {
    void* user;
    const char* (*next)(void* user, size_t* length);
};

// A qualified name as read: the whole name, the index of its first ':' (-1 when none) and the
// namespace name it resolved to (`has_ns` false for no namespace).
struct exer_qname {
    std::string text;
    int32_t prefix_length = -1;
    bool has_ns = false;
    std::string ns;
    uint32_t line = 0, column = 0;

    std::string_view prefix() const {
        return prefix_length < 0 ? std::string_view() : std::string_view(text).substr(0, prefix_length);
    }
    std::string_view local() const {
        return prefix_length < 0 ? std::string_view(text) : std::string_view(text).substr(prefix_length + 1);
    }
};

// Attribute flags.
enum : uint32_t {
    EXER_ATTR_APOSTROPHE = 0x1, // the value holds an apostrophe
    EXER_ATTR_QUOTATION = 0x2,  // the value holds a quotation mark
    EXER_ATTR_REFERENCE = 0x4,  // the value held a reference
    EXER_ATTR_CONSUMED = 0x8,   // a decoder has taken the attribute
    EXER_ATTR_APOSTROPHES = 0x10, // the value was written between apostrophes
    EXER_ATTR_IN_ENTITY = 0x20,   // the tag lies in entity replacement text
};

// One attribute of a tag: its name, its value with references resolved and where it stands. A literal
// whitespace byte of the value reads as a space; one that a reference produced keeps its value.
struct exer_attr {
    exer_qname name;
    std::string value;
    uint32_t flags = 0;
    // Its document bytes, from the name's first byte to the closing quote; inside entity text
    // (EXER_ATTR_IN_ENTITY) those of the outermost reference.
    uint32_t offset = 0, length = 0;
};

enum : uint32_t { EXER_TAG_START = 0, EXER_TAG_END = 1, EXER_TAG_EMPTY = 2 };

struct exer_tag {
    uint32_t kind = EXER_TAG_START;
    exer_qname name;
    std::vector<exer_attr> attrs; // in document order
};

// Token kinds.
enum : uint32_t { EXER_TOKEN_END = 0, EXER_TOKEN_CHAR = 3, EXER_TOKEN_TAG = 4 };

// Whitespace modes of the content readers.
enum : uint16_t { EXER_WSM_PRESERVE = 0, EXER_WSM_REPLACE = 1, EXER_WSM_COLLAPSE = 2, EXER_WSM_REMOVE = 3 };

struct exer_token {
    uint32_t kind = EXER_TOKEN_END;
    uint32_t code = 0;       // the character's code point
    uint8_t length = 0;      // its UTF-8 bytes
    char bytes[4] = {};
    bool from_entity = false; // read from entity replacement text
    bool from_reference = false;
    uint32_t line = 0, column = 0; // where the token begins
    // The document offset where the token begins; inside entity replacement text that of the
    // outermost reference, whose length `ref_length` then gives (a character reference's
    // own length for a character it wrote).
    uint32_t offset = 0;
    uint32_t ref_length = 0;
};

// One declared general entity.
struct exer_entity {
    std::string name;
    std::string text;
    uint32_t line = 0, column = 0;
};

// One input level: the document itself, an entity's replacement text or a text pushed by a
// decoder.
struct exer_level {
    enum : uint8_t { MAIN = 0, ENTITY = 1, PUSHED = 2 };
    uint8_t source = MAIN;
    bool keep_cr = false;   // entity text keeps its line ends as they are
    bool cr = false;        // the last byte was a CR turned into LF
    bool in_markup = false; // the level was inside markup when the next one was pushed
    bool in_attribute = false;
    const std::string* text = nullptr;
    size_t pos = 0;
    uint32_t line = 1, column = 1;
    uint32_t depth = 0; // element depth when the level began
    uint32_t ref_start = 0, ref_length = 0; // entity text: the outermost reference in the document
};

struct exer_binding {
    std::string prefix; // empty for the default namespace
    bool has_ns = false;
    std::string ns;
    uint32_t depth = 0;
};

// A mark: the whole reading position, the current token and tag, and the namespaces in scope.
struct exer_mark {
    std::vector<exer_level> levels;
    std::string pushback;
    exer_token token;
    exer_tag tag;
    std::vector<exer_binding> bindings;
    uint32_t depth = 0;
    bool pending_close = false;
    uint16_t ws_mode = 0;
    bool ws_run = false;
    bool in_cdata = false;
};

struct exer_reader {
    VyrGlobal* world = nullptr;
    exer_input_ops input{};
    std::string main;        // the document read so far
    bool input_done = false;
    size_t total_expanded = 0; // replacement text read from entities so far
    std::vector<exer_level> levels; // levels[0] is the document; the last is current
    std::string pushback;    // bytes to read again, the last one first
    exer_token token;
    exer_tag tag;
    std::vector<std::unique_ptr<exer_entity>> entities; // in declaration order
    std::vector<exer_binding> bindings;                   // outermost first
    uint32_t depth = 0;       // start tags read minus elements closed
    bool pending_close = false; // an empty-element tag's scope closes at the next read
    uint16_t ws_mode = EXER_WSM_PRESERVE;
    bool ws_run = false;
    bool in_cdata = false;
    bool in_markup = false;
    uint32_t byte_line = 1, byte_column = 1; // where the last byte read stood
    struct { int32_t line, column; } position{1, 1}; // the E-XER parser position of diagnostics
    uint32_t prolog_marks = 0; // EXER_PROLOG_* met before the root element
    uint32_t root_offset = 0;  // the document offset of the root element's start tag
    uint32_t prolog_space = 0; // whitespace octets in front of the document's first markup
    bool nested_document = false; // the document lies inside another's (no expansion floor)
    // The last run of whitespace bytes read from the document itself (not from entity text)
    // outside markup, [space_from, space_to) in document offsets; the position records take the
    // run in front of an element or an end tag as a whitespace piece of the enclosing element.
    uint32_t space_from = 0, space_to = 0;
};

// What the prolog held (the marks of the prolog's position record).
enum : uint32_t { EXER_PROLOG_BOM = 0x1, EXER_PROLOG_DECLARATION = 0x4, EXER_PROLOG_DOCTYPE = 0x8 };

constexpr int EXER_MAX_LEVELS = 8;

// Raises `row` with a text argument (null for none; at most its first 128 bytes are shown) at
// the reader's position (`line`/`column` when nonzero). Never returns.
[[noreturn]] void exer_error(exer_reader* r, int32_t row, const char* text = nullptr, uint32_t line = 0,
                             uint32_t column = 0);
[[noreturn]] void exer_error_code(exer_reader* r, int32_t row, int64_t code);

void exer_reader_init(exer_reader* r, VyrGlobal* world, exer_input_ops input);
// Reads up to and including the root element's start tag; the token is then that tag.
void exer_read_prolog(exer_reader* r);
// Reads the next content token: a character or a tag.
uint32_t exer_next_token(exer_reader* r);
void exer_set_ws_mode(exer_reader* r, uint16_t mode);
// Reads a text pushed by a decoder (an attribute value read through the content readers) until
// exer_pop_input; the end of the text reads as the end of input. Attribute values come with
// their literal whitespace already read as spaces.
void exer_push_input(exer_reader* r, const std::string* text);
// A text whose references are already resolved, made ready for exer_push_input: its '&' and '<'
// written as references, so that the reader hands them back as characters, not as markup.
std::string exer_pushable_text(const std::string& text);
void exer_pop_input(exer_reader* r);

void exer_mark_save(exer_reader* r, exer_mark* m);
void exer_mark_restore(exer_reader* r, const exer_mark& m);

// With the current token a start tag: skips the element's content, or copies it as XML text
// into `out`; the element's end tag becomes the current token. A nested end tag that does not
// close the element of its start tag raises row 158.
void exer_skip_element(exer_reader* r);
void exer_copy_element_xml(exer_reader* r, std::string* out);
// The same with the element's own start and end tags (or its empty-element tag) around it.
void exer_copy_whole_element_xml(exer_reader* r, std::string* out);

// The document bytes consumed so far (inside entity text: up to the end of the outermost
// reference).
size_t exer_input_offset(const exer_reader* r);
// The input offset of the document reached so far, for the entry's decoded length.
size_t exer_reader_finish(exer_reader* r);
