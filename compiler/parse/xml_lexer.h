// The XML lexer of XML value notation: reads the input character by character (through
// a byte source, in the compiler the ASN.1 lexer's next_xml_char) and returns one XML
// token at a time: tags with their attributes, character data with its references
// resolved, and the value-shaped items (numbers, bit and hex strings, time values,
// dotted OBJECT IDENTIFIER values). The parser passes the kinds it accepts at each
// point; the lexer tries only those, in a fixed order, and the first that matches at
// least one character gives the token.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Token kinds (bits); xml_kind_name gives their names in messages.
enum : uint32_t {
    XML_WHITESPACE = 1,
    XML_START_TAG = 2,
    XML_EMPTY_TAG = 4,
    XML_END_TAG = 8,
    XML_BSTRING = 16,
    XML_HSTRING = 32,
    XML_CSTRING = 64,
    XML_SIGNED_NUMBER = 128,
    XML_REAL = 256,
    XML_GENERALIZED_TIME = 512,
    XML_UTC_TIME = 1024,
    XML_OBJECT_IDENTIFIER = 2048,
    XML_NO_KIND = 0x80000000u, // a token of no kind: nothing matched
};

// Engine errors, passed to the lexer's error routine.
enum : int {
    XML_ERROR_CODE_POINT = 1,   // a code point beyond what UTF-8 of six bytes holds
    XML_ERROR_UTF8 = 2,         // an ill-formed UTF-8 sequence
    XML_ERROR_END_IN_UTF8 = 6,  // the input ends inside a UTF-8 sequence
    XML_ERROR_TOKEN_TAKEN = 8,  // a token read while the previous one is held
    XML_ERROR_UNKNOWN_TOKEN = 9, // a release of a token that is not the held one
    XML_ERROR_LONG_PIECE = 10,  // a tag or attribute name or value over 255 characters
    XML_ERROR_COMMENT = 11,     // "--" or "/*" inside character data
};

// The name of one kind in messages ("XML start-tag", "xmlcstring" ...).
const char* xml_kind_name(uint32_t kind);

struct xml_attribute {
    std::string name;
    std::string value;
};

struct xml_oid_component {
    std::string name;   // empty for a number alone
    std::string number; // empty for a name alone
};

struct xml_token {
    uint32_t kind = XML_NO_KIND;
    std::string text;                          // a tag's name; the text of a text kind (UTF-8)
    std::vector<xml_attribute> attributes;     // of a tag
    std::vector<xml_oid_component> components; // of an XMLObjectIdentifier value
};

// A reference above this value is refused (the reference does not match).
constexpr uint32_t XML_REFERENCE_LIMIT = 0x10FFFF;
constexpr uint32_t XML_REFERENCE_LIMIT_31_BITS = 0x7FFFFFFF;

class xml_lexer {
public:
    // `read_byte` gives the next input byte (0-255) or -1 at the end; `line` is advanced
    // by the line feeds that are consumed; `error` receives the engine errors.
    xml_lexer(std::function<int()> read_byte, int32_t* line, std::function<void(int)> error);

    // The kinds to try (the always-enabled kinds added: none).
    void set_mask(uint32_t kinds) { mask_ = kinds; }
    uint32_t mask() const { return mask_; }

    // The highest code point a character reference may give (XML_REFERENCE_LIMIT, or
    // XML_REFERENCE_LIMIT_31_BITS where the type admits 31-bit characters).
    void set_reference_limit(uint32_t limit) { reference_limit_ = limit; }

    // The next token of one of the enabled kinds (consumed), or a token of kind
    // XML_NO_KIND when none matched (nothing consumed). The token stays held until
    // release_token.
    xml_token* next_token();

    // Frees the held token; releasing another token is engine error 9.
    void release_token(xml_token* token);

    // Drops `count` characters from the front of the input read so far (0: all of it),
    // advancing the line counter by the line feeds among them.
    void consume(size_t count);

    // The characters read but not consumed, and their bytes in the input.
    size_t buffered() const { return chars_.size(); }
    size_t buffered_bytes() const;

    // The input bytes consumed since the lexer was made (a running count: differences
    // tell how far the reading has gone past an earlier point).
    size_t consumed_bytes() const { return consumed_bytes_; }

    // Whether the input is used up (nothing buffered and nothing more to read).
    bool at_end();

private:
    int32_t peek(size_t index); // the code point at index, reading as needed; -1 at the end
    bool read_char();

    // The recognizers: each returns the number of characters matched at the front
    // (0: no match) and fills the token.
    size_t match_whitespace(xml_token& token);
    size_t match_tag(xml_token& token, uint32_t kind);
    size_t match_bits(xml_token& token, bool hex);
    size_t match_cstring(xml_token& token);
    size_t match_number(xml_token& token, bool real);
    size_t match_time(xml_token& token, bool generalized);
    size_t match_oid(xml_token& token);
    size_t match_name(size_t at, bool attribute_of_start_tag, std::string* out);
    size_t skip_ws(size_t at);
    size_t match_reference(size_t at, uint32_t* code);

    std::function<int()> read_byte_;
    int32_t* line_;
    std::function<void(int)> error_;
    uint32_t mask_ = 0;
    uint32_t reference_limit_ = XML_REFERENCE_LIMIT;
    std::vector<int32_t> chars_; // code points read and not consumed
    std::vector<uint8_t> sizes_; // their lengths in bytes
    bool at_end_ = false;
    xml_token held_;
    bool holding_ = false;
    size_t consumed_bytes_ = 0;
};

// Appends the UTF-8 form of a code point (1 to 6 bytes).
void append_utf8(std::string& out, uint32_t code);

// The lexer as the parser drives it. xml_lexer_new makes a lexer that advances `*line`
// and reads through `read_byte`, reporting engine errors to `error` (in the compiler:
// next_xml_char and xml_parser_error); xml_lexer_free releases it with its token.
xml_lexer* xml_lexer_new(int32_t* line, std::function<int()> read_byte, std::function<void(int)> error);
void xml_lexer_free(xml_lexer* lexer);
// Sets the kinds that the next xml_next_token tries.
void xml_set_mask(xml_lexer* lexer, uint32_t kinds);
// The next token of one of the enabled kinds, or a token of kind XML_NO_KIND when none
// matched (nothing consumed); it stays held until xml_release_token.
xml_token* xml_next_token(xml_lexer* lexer);
// Frees the held token (another token is engine error 9).
void xml_release_token(xml_lexer* lexer, xml_token* token);
// Drops `count` characters from the front of the input read (0: all of it), advancing
// the line counter by the line feeds among them.
void xml_consume(xml_lexer* lexer, size_t count);
