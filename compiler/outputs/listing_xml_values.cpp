// Values written in XML value notation, listed in XML value notation: an element per type
// or component ("<" name ">" content "</" name ">", or "<" name "/>" when the content is
// empty), with the content of each kind of value as X.680's XML value notation writes it.
// Each element of a leaf value is one segment of the listing, so that a line is broken only
// between elements, where blanks mean nothing, and never inside character content.
#include <algorithm>
#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/source_position.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/outputs/listing_xml_names.h"
#include "compiler/parse/oid_values.h"
#include "compiler/parse/xml_parser.h"

namespace {

// One character code of character content: "&", "<" and ">" as entities, 0x7F as a
// reference, tab and line feed as they are, a carriage return dropped, the other control
// characters as their empty elements, printable ASCII as itself, and every other code
// (a character of the wide string types) as "&#x%.8lX;".
void append_content_char(std::string& out, uint32_t code) {
    switch (code) {
    case '&': out += "&amp;"; return;
    case '<': out += "&lt;"; return;
    case '>': out += "&gt;"; return;
    case 0x7F: out += "&#x7F;"; return;
    case '\t':
    case '\n': out += char(code); return;
    case '\r': return;
    default: break;
    }
    if (code < 0x20) {
        const char* name = xml_control_character_name(code);
        if (name != nullptr) out += std::string("<") + name + "/>";
        return;
    }
    if (code < 0x7F) {
        out += char(code);
        return;
    }
    char reference[24];
    std::snprintf(reference, sizeof reference, "&#x%.8lX;", static_cast<unsigned long>(code));
    out += reference;
}

// The code of the UTF-8 sequence at text[i] (advancing i); a byte that starts no sequence
// stands for itself.
uint32_t next_utf8_code(const std::string& text, size_t& i) {
    auto lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
    if (length == 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    uint32_t code = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k)
        code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += length;
    return code;
}

std::string pieces_text(const string_pieces* pieces) {
    std::string text;
    for (const string_pieces* p = pieces; p != nullptr; p = p->next)
        if (p->piece != nullptr) text.append(piece_bytes(p->piece), size_t(p->piece->length));
    return text;
}

// The character content of a string value.
std::string string_content(const value_node* value) {
    const string_value* string = value->payload[0].string;
    std::string out;
    if (string == nullptr) return out;
    if (string->kind == STRING_VALUE_CHARS) {
        const string_chars* chars = string->first.chars;
        int32_t count = chars != nullptr ? chars->count : 0;
        const string_char* c = chars != nullptr ? string_chars_begin(chars) : nullptr;
        for (int32_t i = 0; i < count; ++i)
            append_content_char(out, uint32_t(c[i].group) << 24 | uint32_t(c[i].plane) << 16 |
                                         uint32_t(c[i].row) << 8 | c[i].cell);
        return out;
    }
    std::string text = string->kind == STRING_VALUE_PIECES ? pieces_text(string->first.pieces) : std::string();
    for (size_t i = 0; i < text.size();)
        append_content_char(out, next_utf8_code(text, i));
    return out;
}

// The digits of a bit or octet string: the piece's length counts its closing zero byte.
std::string piece_text(const string_piece* piece) {
    if (piece == nullptr || piece->length <= 0) return std::string();
    const char* bytes = piece_bytes(piece);
    return std::string(bytes, strnlen(bytes, size_t(piece->length)));
}

// The element name of a type: its XML name (listing_xml_names.h), except that a reference
// the compiler made for one of its own predefined types (OBJECT IDENTIFIER, RELATIVE-OID
// ...) goes by the built-in type's XML name, not by the compiler's name for it.
std::string element_name_of(type_node* type) {
    if (type != nullptr && type->form == FORM_REFERENCE && (type->flags2 & TYPE_FLAG2_BUILTIN) != 0) {
        type_node* resolved = resolve_type(type);
        if (resolved != nullptr) type = resolved;
    }
    const char* name = xml_type_name(type, nullptr, nullptr);
    return name != nullptr ? name : "";
}

// The identifier of the named number or enumeration whose value the value holds.
const char* named_number_of(const value_node* value, const type_node* resolved) {
    if (value->name != nullptr) return value->name->text;
    for (named_number_cell* cell = resolved->payload[0].named_numbers; cell != nullptr; cell = cell->next)
        if (cell->entry != nullptr && cell->entry->payload[0].number != nullptr &&
            value->payload[0].number != nullptr &&
            num_compare(cell->entry->payload[0].number, value->payload[0].number) == 0)
            return atom_text(cell->entry->name);
    return nullptr;
}

std::string real_content(const real_value* real) {
    if (real == nullptr) return std::string();
    switch (real->form) {
    case REAL_NOT_A_NUMBER: return "NaN";
    case REAL_MINUS_INFINITY: return "-INF";
    case REAL_PLUS_INFINITY: return "INF";
    case REAL_MINUS_ZERO: return "-0";
    case REAL_ZERO: return "0";
    default: break;
    }
    if (real->text != nullptr) return real->text;
    // mantissa x 10^exponent as the decimal form "mE e"; XML values hold no other form.
    std::string text = real->mantissa != nullptr ? num_to_text(real->mantissa->payload[0].number) : "0";
    if (real->exponent != nullptr) text += std::string("E") + num_to_text(real->exponent->payload[0].number);
    return text;
}

// The arcs of an OBJECT IDENTIFIER or RELATIVE-OID value joined by ".", each as its number,
// or as name "(" number ")" where a name was written.
std::string oid_content(value_node* last) {
    std::vector<value_node*> arcs;
    for (value_node* v = last; v != nullptr && arcs.size() < 10000; v = v->payload[OID_PAYLOAD_PREVIOUS].value)
        arcs.push_back(v);
    std::reverse(arcs.begin(), arcs.end());
    std::string text;
    for (value_node* arc : arcs) {
        if (!text.empty()) text += ".";
        value_node* number = arc->payload[OID_PAYLOAD_NUMBER].value;
        std::string digits = number != nullptr && number->payload[0].number != nullptr
                                 ? num_to_text(number->payload[0].number)
                                 : "";
        name_atom* name = arc->payload[OID_PAYLOAD_NAME].name;
        text += name != nullptr ? std::string(name->text) + "(" + digits + ")" : digits;
    }
    return text;
}

void print_element(const std::string& name, value_node* value, type_node* type);

// --- Values kept as their XML text ---------------------------------------------------------

// Longest element copied from the input.
constexpr long XML_SOURCE_TEXT_LIMIT = 1 << 20;

// The pieces of an element's text as written: tags, the character data between them, and
// the markup that is neither (comments, processing instructions, CDATA sections).
enum xml_piece_kind { XML_PIECE_START, XML_PIECE_END, XML_PIECE_EMPTY, XML_PIECE_TEXT, XML_PIECE_OTHER };
struct xml_piece {
    xml_piece_kind kind;
    std::string text;
};

// Reads one character into `c` and appends it to `text`; false at the end of the input or
// past the limit.
bool take_char(FILE* input, std::string& text, long& count, int& c) {
    if (count >= XML_SOURCE_TEXT_LIMIT) return false;
    c = std::fgetc(input);
    ++count;
    if (c == EOF) return false;
    text += char(c);
    return true;
}

// Reads from the input up to and including `terminator` (appended to `text`); false at the
// end of the input or past the limit.
bool read_through(FILE* input, const char* terminator, std::string& text, long& count) {
    size_t length = std::strlen(terminator);
    int c = 0;
    while (take_char(input, text, count, c))
        if (text.size() >= length && text.compare(text.size() - length, length, terminator) == 0) return true;
    return false;
}

// Reads a tag whose "<" was read (appended to `text`) up to its ">", quoted attribute values
// taken whole; false at the end of the input or past the limit.
bool read_tag(FILE* input, std::string& text, long& count) {
    int quote = 0;
    int c = 0;
    while (take_char(input, text, count, c)) {
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return true;
        }
    }
    return false;
}

// Reads the markup whose "<" was read into `text` and gives its kind; false at the end of
// the input or past the limit.
bool read_markup(FILE* input, std::string& text, long& count, xml_piece_kind& kind) {
    int next = 0;
    if (!take_char(input, text, count, next)) return false;
    if (next == '!') {
        // A comment or a CDATA section: up to its own end.
        int third = 0;
        if (!take_char(input, text, count, third)) return false;
        kind = third == '-' ? XML_PIECE_OTHER : XML_PIECE_TEXT;
        return read_through(input, third == '-' ? "-->" : "]]>", text, count);
    }
    if (next == '?') {
        kind = XML_PIECE_OTHER;
        return read_through(input, "?>", text, count);
    }
    if (!read_tag(input, text, count)) return false;
    kind = next == '/' ? XML_PIECE_END : text[text.size() - 2] == '/' ? XML_PIECE_EMPTY : XML_PIECE_START;
    return true;
}

// The pieces of the XML element that starts at the position (at its start tag, white space
// before it skipped) up to the end tag that closes it; false when the input cannot be read,
// does not start with a tag, or ends (or passes the limit) before the element does.
bool read_xml_element(const source_position* position, std::vector<xml_piece>& pieces) {
    if (position == nullptr || position->file_name == nullptr) return false;
    FILE* input = std::fopen(position->file_name, "rb");
    if (input == nullptr) return false;
    bool good = std::fseek(input, long(position->file_offset + position->column), SEEK_SET) == 0;
    int depth = 0;
    long count = 0;
    std::string text;
    int c = 0;
    while (good && (good = take_char(input, text, count, c))) {
        if (c != '<') {
            // Before the element only white space may stand.
            if (pieces.empty() && depth == 0) {
                good = c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
                text.clear();
            }
            continue;
        }
        text.pop_back();
        if (!text.empty()) pieces.push_back({XML_PIECE_TEXT, text});
        text = "<";
        xml_piece_kind kind = XML_PIECE_START;
        if (!(good = read_markup(input, text, count, kind))) break;
        if (kind == XML_PIECE_OTHER && depth == 0) {
            // Markup before the element is not part of it.
            text.clear();
            continue;
        }
        pieces.push_back({kind, text});
        text.clear();
        if (kind == XML_PIECE_START) ++depth;
        if (kind == XML_PIECE_END) --depth;
        if (depth <= 0 && kind != XML_PIECE_TEXT && kind != XML_PIECE_OTHER) break;
    }
    std::fclose(input);
    return good && depth == 0 && !pieces.empty() && pieces.front().kind != XML_PIECE_TEXT;
}

// The text without the white space at its ends.
std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return std::string();
    size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// One segment of the listing.
void put_segment(const std::string& text) {
    listing_puts(text.c_str());
    listing_flush();
}

// An element that holds only text: one segment.
void put_leaf(const std::string& name, const std::string& content) {
    listing_puts(content.empty() ? ("<" + name + "/>").c_str()
                                 : ("<" + name + ">" + content + "</" + name + ">").c_str());
    listing_flush();
}

// An element that holds elements: the start tag, the inner elements, the end tag, each
// its own segment.
template <typename Inner>
void put_parent(const std::string& name, bool empty, Inner inner) {
    if (empty) {
        put_leaf(name, "");
        return;
    }
    listing_puts(("<" + name + ">").c_str());
    listing_flush();
    inner();
    listing_puts(("</" + name + ">").c_str());
    listing_flush();
}

// The element `name` with the value of the type as its content.
void print_element(const std::string& name, value_node* value, type_node* type) {
    listing_depth_guard guard;
    if (guard.too_deep) {
        listing_puts("-- nesting too deep --");
        return;
    }
    type_node* resolved = resolve_type(type != nullptr ? type : value->type);
    if (value == nullptr || resolved == nullptr) {
        put_leaf(name, "");
        return;
    }
    value_payload* p = value->payload;
    switch (resolved->form) {
    case FORM_BOOLEAN:
        put_leaf(name, p[0].boolean != 0 ? "true" : "false");
        break;
    case FORM_INTEGER: {
        const char* named = value->name != nullptr ? value->name->text : nullptr;
        put_leaf(name, named != nullptr ? named : (p[0].number != nullptr ? num_to_text(p[0].number) : "0"));
        break;
    }
    case FORM_ENUMERATED: {
        const char* named = named_number_of(value, resolved);
        put_leaf(name, named != nullptr ? named : "");
        break;
    }
    case FORM_REAL:
        put_leaf(name, real_content(p[0].real));
        break;
    case FORM_BIT_STRING:
        if (p[2].value != nullptr) {
            put_parent(name, false, [&] { print_xml_value(p[2].value, p[3].type); });
        } else if (p[0].number32 == BIT_STRING_NAMED_BITS) {
            std::string bits;
            for (list_cell* cell = p[1].elements; cell != nullptr; cell = cell->next) {
                const auto* bit = static_cast<const value_node*>(cell->item);
                if (bit == nullptr || bit->name == nullptr) continue;
                if (!bits.empty()) bits += " ";
                bits += bit->name->text;
            }
            put_leaf(name, bits);
        } else {
            put_leaf(name, piece_text(p[1].text));
        }
        break;
    case FORM_OCTET_STRING:
        if (p[2].value != nullptr)
            put_parent(name, false, [&] { print_xml_value(p[2].value, p[3].type); });
        else
            put_leaf(name, piece_text(p[0].text));
        break;
    case FORM_NULL:
        put_leaf(name, "");
        break;
    case FORM_STRING:
    case FORM_TIME:
    case FORM_USEFUL_TIME:
        put_leaf(name, string_content(value));
        break;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        put_leaf(name, oid_content(value));
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
        put_parent(name, p[0].components == nullptr, [&] {
            for (named_value* n = p[0].components; n != nullptr; n = n->next)
                if (n->component != nullptr && n->component->name != nullptr)
                    print_element(n->component->name->text, n->value, n->component->type);
        });
        break;
    case FORM_CHOICE:
        put_parent(name, p[1].component == nullptr, [&] {
            component_record* alternative = p[1].component;
            print_element(atom_text(alternative->name), p[0].value, alternative->type);
        });
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        // Each element as the element of its type, the form the list reader takes for
        // every element type.
        type_node* element = resolved->payload[0].type;
        put_parent(name, p[0].elements == nullptr, [&] {
            for (list_cell* cell = p[0].elements; cell != nullptr; cell = cell->next)
                print_xml_value(static_cast<value_node*>(cell->item), element);
        });
        break;
    }
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
        // The actual value as the element of its own type. The reader holds it in a value
        // of the actual type when that type was not known yet (under the reserved name) or
        // is itself of the open type's form; a named number's holder carries the name and
        // prints as the number's identifier.
        put_parent(name, false, [&] { print_xml_value(open_type_contents(value, resolved), value->type); });
        break;
    default:
        put_leaf(name, "");
        break;
    }
}

} // namespace

void print_xml_value(value_node* value, type_node* type) {
    if (value == nullptr) return;
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0) {
        // Kept as its XML text until its type is defined: copied from the input.
        if (!print_xml_source_text(value->payload[0].position)) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
        return;
    }
    type_node* governing = type != nullptr ? type : value->type;
    print_element(element_name_of(governing), value, governing);
}

bool print_xml_source_text(const source_position* position) {
    std::vector<xml_piece> pieces;
    if (!read_xml_element(position, pieces)) return false;
    for (size_t i = 0; i < pieces.size();) {
        const xml_piece& piece = pieces[i];
        if (piece.kind == XML_PIECE_START) {
            // A start tag whose content holds no element of its own (text, empty elements
            // and comments only) is one segment with its content and end tag.
            size_t end = i + 1;
            while (end < pieces.size() && pieces[end].kind != XML_PIECE_START && pieces[end].kind != XML_PIECE_END)
                ++end;
            if (end < pieces.size() && pieces[end].kind == XML_PIECE_END) {
                std::string leaf;
                for (size_t k = i; k <= end; ++k)
                    leaf += pieces[k].text;
                put_segment(leaf);
                i = end + 1;
                continue;
            }
        }
        // Between elements white space means nothing; any other piece is a segment.
        if (piece.kind != XML_PIECE_TEXT || piece.text.find_first_not_of(" \t\r\n\f\v") != std::string::npos)
            put_segment(piece.kind == XML_PIECE_TEXT ? trimmed(piece.text) : piece.text);
        ++i;
    }
    return true;
}
