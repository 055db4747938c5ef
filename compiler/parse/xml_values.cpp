// XML values by type: how the content of an XML element is read for each kind of
// governing type (BOOLEAN, INTEGER, ENUMERATED, REAL, BIT STRING, OCTET STRING, NULL,
// character strings and time types, OBJECT IDENTIFIER and RELATIVE-OID, SEQUENCE, SET,
// CHOICE, SEQUENCE OF and SET OF, open types), building the same value records as the
// ASN.1 value notation. Each rule requests tokens by kind from the XML lexer through
// xml_expect; inside another XML value an absent value is no error.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/token_state.h"
#include "compiler/parse/component_checks.h"
#include "compiler/parse/contents_constraints.h"
#include "compiler/parse/oid_values.h"
#include "compiler/parse/value_parser.h"
#include "compiler/parse/xml_parser.h"

namespace {

int32_t line() {
    return current_token.line;
}

// The first white-space separated word of a text.
std::string first_word(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) return "";
    size_t end = text.find_first_of(" \t\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The words of a text.
std::vector<std::string> words_of(const std::string& text) {
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r\n", at)) != std::string::npos) {
        size_t end = text.find_first_of(" \t\r\n", at);
        words.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end;
    }
    return words;
}

// The kind mask of a request: bit 31 inside another value.
uint32_t mask(uint32_t kinds, bool inner) {
    return kinds | (inner ? XML_MAY_BE_ABSENT : 0u);
}

bool got(uint32_t kind) {
    return xml_state.token != nullptr && xml_state.token->kind == kind;
}

// "A0822E: Expecting %s but found %s%s%s." for the current token.
void report_found(const char* expected) {
    const xml_token* token = xml_state.token;
    if (token == nullptr || token->kind == XML_NO_KIND) {
        report_error(ERROR_PLAIN, 0, line(), msg::A0822E, expected, "", "nothing", "");
        return;
    }
    bool tag = token->kind == XML_EMPTY_TAG || token->kind == XML_START_TAG;
    report_error(ERROR_PLAIN, 0, line(), msg::A0822E, expected, tag ? "'<" : "'", token->text.c_str(),
                 tag ? "/>'" : "'");
}

// A copy of a named number's value under its name (the named number's own node stays
// as the type has it: the value's flags and line are set by the caller); none when the
// type has no such name.
value_node* named_entry_value(type_node* resolved, const std::string& name) {
    if (resolved == nullptr) return nullptr;
    named_number_cell* cell = find_named_number(intern_name(name.c_str()), resolved->payload[0].named_numbers);
    if (cell == nullptr || cell->entry == nullptr) return nullptr;
    value_node* copy = new_value(cell->entry->type, cell->entry->name);
    *copy = *cell->entry;
    return copy;
}

value_node* dummy_integer() {
    value_node* value = new_value(predefined_integer, intern_name("dummyValue"));
    value->payload[0].number = num_from_int64(0);
    return value;
}

// --- The rules ----------------------------------------------------------------------------

value_node* read_boolean(type_node* type, bool inner) {
    static const char* const accepted = "'<true/>', '<false/>', 'true', 'false', '1' or '0'";
    xml_state.cstring_name = "TextBoolean";
    bool ok = xml_expect(mask(XML_EMPTY_TAG | XML_CSTRING, inner), false);
    xml_state.cstring_name = nullptr;
    if (!ok || got(XML_NO_KIND)) {
        if (!inner && ok) report_error(ERROR_SYNTAX, 0, line(), msg::A0821E, "EmptyElementBoolean or TextBoolean");
        return nullptr;
    }
    value_node* value = new_value(type, nullptr);
    if (got(XML_EMPTY_TAG)) {
        if (!xml_state.token->attributes.empty()) {
            report_error(ERROR_PLAIN, 0, line(), msg::A0822E, "XML empty-element tag without attributes", "",
                         "XML empty-element tag with attributes", "");
            return value;
        }
        note_xml_form(XML_FORM_EMPTY_BOOLEAN);
        const std::string& name = xml_state.token->text;
        if (name == "true" || name == "false")
            value->payload[0].boolean = name == "true" ? 1 : 0;
        else
            report_found(accepted);
        return value;
    }
    note_xml_form(XML_FORM_TEXT_BOOLEAN);
    std::string word = first_word(xml_state.token->text);
    if (word == "true" || word == "false") {
        value->payload[0].boolean = word == "true" ? 1 : 0;
    } else if (word == "1" || word == "0") {
        value->payload[0].boolean = word == "1" ? 1 : 0;
        value->flags2 |= VALUE_FLAG2_DIGIT_BOOLEAN;
    } else {
        xml_state.token->text = word;
        report_found(accepted);
    }
    return value;
}

// INTEGER (`enumerated` false) and ENUMERATED.
value_node* read_named_or_number(type_node* type, type_node* resolved, bool enumerated, bool inner) {
    bool named = resolved->payload[0].named_numbers != nullptr;
    uint32_t kinds = XML_CSTRING;
    if (!enumerated) kinds |= XML_SIGNED_NUMBER;
    if (enumerated || named) kinds |= XML_EMPTY_TAG;
    xml_state.cstring_name = enumerated ? "TextEnumerated" : "TextInteger";
    bool ok = xml_expect(mask(kinds, inner), false);
    xml_state.cstring_name = nullptr;
    if (!ok || got(XML_NO_KIND)) return nullptr;
    if (got(XML_SIGNED_NUMBER)) {
        value_node* value = new_value(type, nullptr);
        value->payload[0].number = num_from_text(xml_state.token->text.c_str());
        return value;
    }
    std::string name;
    if (got(XML_EMPTY_TAG)) {
        note_xml_form(enumerated ? XML_FORM_EMPTY_ENUMERATED : XML_FORM_EMPTY_INTEGER);
        name = xml_state.token->text;
    } else {
        note_xml_form(enumerated ? XML_FORM_TEXT_ENUMERATED : XML_FORM_TEXT_INTEGER);
        name = first_word(xml_state.token->text);
        if (!enumerated && !name.empty() && (name[0] == '-' || (name[0] >= '0' && name[0] <= '9'))) {
            value_node* value = new_value(type, nullptr);
            value->payload[0].number = num_from_text(name.c_str());
            return value;
        }
    }
    if (value_node* entry = named_entry_value(resolved, name)) return entry;
    report_error(ERROR_PLAIN, 0, line(), msg::A0830E, "number", enumerated ? "an ENUMERATED" : "an INTEGER",
                 name.c_str());
    return dummy_integer();
}

value_node* real_node(type_node* type, real_value* real) {
    value_node* value = new_value(type, nullptr);
    value->payload[0].real = real;
    return value;
}

value_node* read_real(type_node* type, bool inner) {
    xml_state.cstring_name = "TextReal";
    bool ok = xml_expect(mask(XML_REAL | XML_EMPTY_TAG | XML_CSTRING, inner), false);
    xml_state.cstring_name = nullptr;
    if (!ok || got(XML_NO_KIND)) return nullptr;
    const std::string& text = xml_state.token->text;
    if (got(XML_REAL)) return real_node(type, real_from_text(text.c_str(), text.size()));
    if (got(XML_EMPTY_TAG)) {
        note_xml_form(XML_FORM_EMPTY_REAL);
        if (text == "PLUS-INFINITY") return real_node(type, new_real_value(REAL_PLUS_INFINITY, nullptr, nullptr));
        if (text == "MINUS-INFINITY") return real_node(type, new_real_value(REAL_MINUS_INFINITY, nullptr, nullptr));
        if (text == "NOT-A-NUMBER") return real_node(type, new_real_value(REAL_NOT_A_NUMBER, nullptr, nullptr));
        report_found("<PLUS-INFINITY/> or <MINUS-INFINITY/> or <NOT-A-NUMBER>");
        return nullptr;
    }
    note_xml_form(XML_FORM_TEXT_REAL);
    std::string word = first_word(text);
    if (word == "INF") return real_node(type, new_real_value(REAL_PLUS_INFINITY, nullptr, nullptr));
    if (word == "-INF") return real_node(type, new_real_value(REAL_MINUS_INFINITY, nullptr, nullptr));
    if (word == "NaN") return real_node(type, new_real_value(REAL_NOT_A_NUMBER, nullptr, nullptr));
    xml_state.token->text = word;
    report_found("INF, -INF or NaN");
    return nullptr;
}

// The contained type of a contents constraint that names a type without ENCODED BY.
type_node* containing_type(type_node* type) {
    constraint_node* contents = contents_constraint_of(type);
    if (contents == nullptr || contents->kind != CONSTRAINT_CONTENTS) return nullptr;
    if (contents->operand[1].value != nullptr) return nullptr;
    return contents->operand[0].type;
}

value_node* read_contained(value_node* value, type_node* contained, bool inner) {
    type_node* read_type = contained;
    value->payload[3].type = contained;
    value->payload[2].value = parse_xml_typed_value(&read_type, inner);
    return value;
}

value_node* read_bit_string(type_node* type, type_node* resolved, bool inner) {
    value_node* value = new_value(type, nullptr);
    type_node* contained = containing_type(type);
    uint32_t kinds = XML_BSTRING | XML_CSTRING | XML_EMPTY_TAG | XML_MAY_BE_ABSENT;
    if (contained != nullptr) kinds |= XML_START_TAG;
    xml_state.cstring_name = "TextList";
    bool ok = xml_expect(kinds, true);
    xml_state.cstring_name = nullptr;
    if (!ok) return nullptr;
    if (contained != nullptr && (got(XML_CSTRING) || got(XML_BSTRING)) && words_of(xml_state.token->text).empty()) {
        // White space before the contained value's element (read as an empty xmlbstring, or
        // as character data for the named bits).
        xml_state.peeked = false;
        if (!xml_expect(XML_START_TAG | XML_EMPTY_TAG | XML_MAY_BE_ABSENT, true)) return nullptr;
    }
    if (contained != nullptr && (got(XML_START_TAG) || got(XML_EMPTY_TAG))) return read_contained(value, contained, inner);
    xml_state.peeked = false;
    if (got(XML_NO_KIND)) {
        value->payload[0].number32 = BIT_STRING_BSTRING;
        value->payload[1].text = new_string_piece("", 0);
        return value;
    }
    if (got(XML_BSTRING)) {
        const std::string& bits = xml_state.token->text;
        value->payload[0].number32 = BIT_STRING_BSTRING;
        value->payload[1].text = new_string_piece(bits.c_str(), bits.size());
        return value;
    }
    // Named bits, as text or as empty-element tags.
    value->payload[0].number32 = BIT_STRING_NAMED_BITS;
    list_cell** tail = &value->payload[1].elements;
    auto add_bit = [&](const std::string& name) {
        if (value_node* entry = named_entry_value(resolved, name)) {
            *tail = new_list_cell(entry, line(), nullptr);
            tail = &(*tail)->next;
        } else {
            report_error(ERROR_PLAIN, 0, line(), msg::A0830E, "bit", "a BIT STRING", name.c_str());
        }
    };
    if (got(XML_CSTRING)) {
        note_xml_form(XML_FORM_TEXT_LIST);
        for (const std::string& word : words_of(xml_state.token->text))
            add_bit(word);
        return value;
    }
    note_xml_form(XML_FORM_EMPTY_LIST);
    add_bit(xml_state.token->text);
    while (xml_expect(XML_EMPTY_TAG | XML_MAY_BE_ABSENT, false) && got(XML_EMPTY_TAG))
        add_bit(xml_state.token->text);
    return value;
}

value_node* read_octet_string(type_node* type, bool inner) {
    value_node* value = new_value(type, nullptr);
    type_node* contained = containing_type(type);
    uint32_t kinds = XML_HSTRING | XML_MAY_BE_ABSENT;
    if (contained != nullptr) kinds |= XML_START_TAG | XML_EMPTY_TAG;
    if (!xml_expect(kinds, true)) return nullptr;
    if (contained != nullptr && (got(XML_START_TAG) || got(XML_EMPTY_TAG))) return read_contained(value, contained, inner);
    xml_state.peeked = false;
    std::string hex = got(XML_HSTRING) ? xml_state.token->text : std::string();
    if (hex.size() % 2 != 0) report_error(ERROR_SYNTAX, 0, line(), "%s", msg::A1095E);
    value->payload[0].text = new_string_piece(hex.c_str(), hex.size());
    value->payload[1].number32 = 0;
    return value;
}

// The names of the control characters 0-31 as empty-element tags (none for 9, 10, 13).
const char* const control_names[32] = {"nul", "soh", "stx", "etx", "eot", "enq", "ack", "bel", "bs",  nullptr, nullptr,
                                       "vt",  "ff",  nullptr, "so", "si",  "dle", "dc1", "dc2", "dc3", "dc4",  "nak",
                                       "syn", "etb", "can", "em",  "sub", "esc", "is4", "is3", "is2", "is1"};

// The string code of UniversalString (its universal tag), whose characters take 31 bits.
constexpr uint16_t UNIVERSAL_STRING_CODE = 28;

// The text with every character that no character string may hold (a surrogate,
// U+FFFE, U+FFFF, or a code point above 0x10FFFF, which a character reference can give)
// reported with "A0970E" and replaced by "?". The text is the lexer's UTF-8, well formed
// in sequences of one to six bytes.
std::string without_non_characters(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF8 ? 4 : lead < 0xFC ? 5 : 6;
        if (i + length > text.size()) length = text.size() - i;
        uint32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        if ((code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF || code > 0x10FFFF) {
            report_error(ERROR_PLAIN, 0, line(), msg::A0970E, unsigned(code));
            out += '?';
        } else {
            out.append(text, i, length);
        }
        i += length;
    }
    return out;
}

// Sets the largest code point that a character reference may give for the duration of
// a string's reading.
class reference_limit_scope {
public:
    explicit reference_limit_scope(uint32_t limit) {
        if (xml_state.lexer != nullptr) xml_state.lexer->set_reference_limit(limit);
    }
    ~reference_limit_scope() {
        if (xml_state.lexer != nullptr) xml_state.lexer->set_reference_limit(XML_REFERENCE_LIMIT);
    }
    reference_limit_scope(const reference_limit_scope&) = delete;
    reference_limit_scope& operator=(const reference_limit_scope&) = delete;
};

value_node* read_character_string(type_node* type, type_node* resolved, bool inner) {
    (void)inner;
    // A reference beyond 0x10FFFF is read for UniversalString, to be reported as a
    // character that the string cannot hold; elsewhere it is no reference at all.
    bool universal = resolved->form == FORM_STRING && resolved->payload[0].code == UNIVERSAL_STRING_CODE;
    reference_limit_scope limit(universal ? XML_REFERENCE_LIMIT_31_BITS : XML_REFERENCE_LIMIT);
    std::string text;
    while (xml_expect(XML_CSTRING | XML_EMPTY_TAG | XML_MAY_BE_ABSENT, false) && !got(XML_NO_KIND)) {
        if (got(XML_CSTRING)) {
            for (unsigned char c : xml_state.token->text)
                if (c < 32 && c != 9 && c != 10 && c != 13)
                    report_error(ERROR_PLAIN, 0, line(), msg::A0970E, unsigned(c));
            text += xml_state.token->text;
            continue;
        }
        const std::string& name = xml_state.token->text;
        int code = -1;
        for (int i = 0; i < 32 && code < 0; ++i)
            if (control_names[i] != nullptr && name == control_names[i]) code = i;
        if (code < 0) {
            report_error(ERROR_PLAIN, 0, line(), msg::A0969E, name.c_str());
            text += '?';
        } else {
            text += char(code);
        }
    }
    text = without_non_characters(text);
    value_node* value = new_value(type, nullptr);
    string_value* payload = make_cstring_value(text.c_str());
    bool ascii = true;
    for (unsigned char c : text)
        ascii = ascii && c < 0x80;
    if (!ascii && resolved->form == FORM_STRING) decode_cstring_utf8(payload);
    value->payload[0].string = payload;
    return value;
}

value_node* read_useful_time(type_node* type, type_node* resolved, bool inner) {
    bool generalized = resolved->payload[0].code == 24;
    if (!xml_expect(mask(generalized ? XML_GENERALIZED_TIME : XML_UTC_TIME, inner), false) || got(XML_NO_KIND))
        return nullptr;
    value_node* value = new_value(type, nullptr);
    value->payload[0].string = make_cstring_value(xml_state.token->text.c_str());
    return value;
}

value_node* integer_arc(const std::string& digits) {
    value_node* value = new_value(predefined_integer, nullptr);
    value->payload[0].number = num_from_text(digits.c_str());
    return value;
}

value_node* read_oid(type_node* type, bool relative, bool inner) {
    if (!xml_expect(mask(XML_OBJECT_IDENTIFIER, inner), false) || got(XML_NO_KIND)) return nullptr;
    std::vector<xml_oid_component> components = xml_state.token->components;
    if (!relative && components.size() < 2) report_error(ERROR_PLAIN, 0, line(), "%s", msg::A0835E);
    value_node* previous = nullptr;
    int32_t first_arc = -1;
    for (size_t i = 0; i < components.size(); ++i) {
        const xml_oid_component& c = components[i];
        name_atom* name = c.name.empty() ? nullptr : intern_name(c.name.c_str());
        value_node* number = nullptr;
        if (!c.name.empty() && !relative && i < 2) {
            int32_t standard = i == 0 ? top_arc_number(c.name.c_str()) : second_arc_number(first_arc, c.name.c_str());
            if (standard >= 0) {
                if (!c.number.empty() && c.number != std::to_string(standard))
                    report_warning(0, line(), msg::A0836W, c.name.c_str(), int(standard), c.number.c_str());
                number = integer_arc(std::to_string(standard));
            }
        }
        if (number == nullptr && !c.number.empty()) number = integer_arc(c.number);
        if (number == nullptr) {
            if (relative)
                report_error(ERROR_PLAIN, 0, line(), msg::A0834E, c.name.c_str());
            else
                report_error(ERROR_PLAIN, 0, line(), msg::A0833E, c.name.c_str());
            number = integer_arc("0");
        }
        if (i == 0) {
            // The first arc's number selects the standard names of the second arc.
            if (!c.name.empty() && top_arc_number(c.name.c_str()) >= 0)
                first_arc = top_arc_number(c.name.c_str());
            else if (c.number.size() == 1 && c.number[0] >= '0' && c.number[0] <= '2')
                first_arc = c.number[0] - '0';
        }
        value_node* component = new_value(type, nullptr);
        component->payload[OID_PAYLOAD_NAME].name = name;
        component->payload[OID_PAYLOAD_NUMBER].value = number;
        component->payload[OID_PAYLOAD_PREVIOUS].value = previous;
        component->line = line();
        previous = component;
    }
    return previous;
}

// The components of a SEQUENCE or SET with COMPONENTS OF expanded (root components of
// the included type; extension additions left out).
void expand_components(component_record* list, std::vector<component_record*>& out, int depth) {
    for (component_record* c = list; c != nullptr; c = c->next) {
        if (c->kind != COMPONENT_COMPONENTS_OF) {
            out.push_back(c);
            continue;
        }
        type_node* included = resolve_type(c->type);
        if (included == nullptr || depth > 32) {
            if (depth > 32) report_error(ERROR_PLAIN, 0, line(), msg::A0040E, type_name_for_messages(c->type));
            continue;
        }
        for (component_record* inner = included->payload[0].component; inner != nullptr; inner = inner->next) {
            if (inner->flags & COMPONENT_EXTENSION_ADDITION) continue;
            if (inner->kind == COMPONENT_COMPONENTS_OF) {
                expand_components(inner, out, depth + 1);
                break;
            }
            out.push_back(inner);
        }
    }
}

bool mandatory(const component_record* c) {
    return (c->flags & (COMPONENT_OPTIONAL | COMPONENT_EXTENSION_ADDITION)) == 0;
}

void report_missing(const component_record* c) {
    if (c->name != nullptr)
        report_error(ERROR_PLAIN, 0, line(), msg::A0831E, c->name->text);
    else
        report_error(ERROR_PLAIN, 0, line(), "%s", msg::A0832E);
}

// One XMLNamedValue whose start tag (or empty tag) is current: the component's value,
// its end tag checked, appended to the value's components.
void read_named_value(component_record* c, named_value**& tail) {
    bool empty = got(XML_EMPTY_TAG);
    std::string tag = xml_state.token->text;
    std::string saved_end = xml_state.end_tag;
    xml_state.end_tag = tag;
    value_node* v = parse_xml_value(c->type, empty, tag, true);
    if (!empty && xml_expect(XML_END_TAG, false) && xml_state.token->text != tag)
        report_error(ERROR_PLAIN, 0, line(), msg::A0825E, "end", tag.c_str(), xml_state.token->text.c_str());
    xml_state.end_tag = saved_end;
    if (v == nullptr) return;
    *tail = new_named_value(v, line(), c, nullptr);
    tail = &(*tail)->next;
}

value_node* read_sequence(type_node* type, type_node* resolved, bool empty) {
    std::vector<component_record*> components;
    expand_components(resolved->payload[0].component, components, 0);
    value_node* value = new_value(type, nullptr);
    named_value** tail = &value->payload[0].components;
    size_t next = 0;
    while (!empty && xml_expect(XML_START_TAG | XML_EMPTY_TAG | XML_MAY_BE_ABSENT, true) &&
           (got(XML_START_TAG) || got(XML_EMPTY_TAG))) {
        xml_state.peeked = false;
        name_atom* name = intern_name(xml_state.token->text.c_str());
        size_t found = next;
        while (found < components.size() && components[found]->name != name)
            ++found;
        if (found == components.size()) {
            report_error(ERROR_SYNTAX, 0, line(), msg::A0573E, xml_state.token->text.c_str());
            return value;
        }
        for (size_t i = next; i < found; ++i)
            if (mandatory(components[i])) report_missing(components[i]);
        read_named_value(components[found], tail);
        next = found + 1;
    }
    xml_state.peeked = false;
    for (size_t i = next; i < components.size(); ++i)
        if (mandatory(components[i])) report_missing(components[i]);
    return value;
}

value_node* read_set(type_node* type, type_node* resolved, bool empty) {
    std::vector<component_record*> components;
    expand_components(resolved->payload[0].component, components, 0);
    value_node* value = new_value(type, nullptr);
    named_value** tail = &value->payload[0].components;
    std::vector<uint8_t> seen(components.size() + 1, 0);
    while (!empty && xml_expect(XML_START_TAG | XML_EMPTY_TAG | XML_MAY_BE_ABSENT, true) &&
           (got(XML_START_TAG) || got(XML_EMPTY_TAG))) {
        xml_state.peeked = false;
        name_atom* name = intern_name(xml_state.token->text.c_str());
        size_t found = 0;
        while (found < components.size() && components[found]->name != name)
            ++found;
        if (found == components.size()) {
            report_error(ERROR_SYNTAX, 0, line(), msg::A0573E, xml_state.token->text.c_str());
            return value;
        }
        if (seen[found]) report_error(ERROR_PLAIN, 0, line(), msg::A0156E, name->text);
        seen[found] = 1;
        read_named_value(components[found], tail);
    }
    xml_state.peeked = false;
    for (size_t i = 0; i < components.size(); ++i)
        if (!seen[i] && mandatory(components[i])) report_missing(components[i]);
    return value;
}

value_node* read_choice(type_node* type, type_node* resolved) {
    value_node* value = new_value(type, nullptr);
    value->payload[2].number32 = line();
    if (!xml_expect(XML_START_TAG | XML_EMPTY_TAG | XML_MAY_BE_ABSENT, false) || got(XML_NO_KIND)) {
        report_error(ERROR_PLAIN, 0, line(), msg::A0822E, "a value for an alternative of the CHOICE", "",
                     "nothing", "");
        return value;
    }
    name_atom* name = intern_name(xml_state.token->text.c_str());
    component_record* alternative = find_component(name, resolved->payload[0].component);
    if (alternative == nullptr) {
        report_error(ERROR_SYNTAX, 0, line(), msg::A0573E, xml_state.token->text.c_str());
        return value;
    }
    named_value* holder = nullptr;
    named_value** tail = &holder;
    read_named_value(alternative, tail);
    if (holder != nullptr) {
        value->payload[0].value = holder->value;
        value->payload[1].component = alternative;
    }
    return value;
}

value_node* read_list(type_node* type, type_node* resolved, bool empty) {
    value_node* value = new_value(type, nullptr);
    if (empty) return value;
    type_node* element = resolved->payload[0].type;
    value->payload[0].elements = parse_xml_value_list(type, element, xml_tag_of_type(element));
    return value;
}

value_node* read_null(type_node* type, bool inner) {
    if (inner) {
        xml_expect(XML_EMPTY_TAG | XML_MAY_BE_ABSENT, true);
        if (got(XML_EMPTY_TAG)) xml_state.peeked = false;
        else xml_state.peeked = true;
    }
    return new_value(type, nullptr);
}

} // namespace

const char* xml_control_character_name(uint32_t code) {
    return code < 32 ? control_names[code] : nullptr;
}

value_node* wrap_xml_open_value(type_node* actual, int32_t expected_form, value_node* read) {
    type_node* actual_resolved = resolve_type(actual);
    value_node* wrapper = nullptr;
    if (actual_resolved == nullptr) {
        wrapper = new_value(actual, kw_unparsed_reference_from_open_type);
    } else if (actual_resolved->form == expected_form) {
        wrapper = new_value(actual, nullptr);
    } else if ((actual_resolved->form == FORM_INTEGER || actual_resolved->form == FORM_ENUMERATED) &&
               read->name != nullptr) {
        wrapper = new_value(actual, read->name);
    } else {
        return read;
    }
    wrapper->payload[0].value = read;
    wrapper->flags2 |= VALUE_FLAG2_XML;
    wrapper->line = read->line;
    return wrapper;
}

namespace {

// The content of an open type or ANY: one element whose tag names the actual type. The
// value is held as the ASN.1 notation holds it: wrapped under the reserved name when the
// actual type is not known yet, wrapped unnamed when the actual type is itself of the
// expected form, wrapped under its name for a named number, else as read.
value_node* read_open(type_node* resolved, bool inner) {
    type_node* actual = nullptr;
    value_node* read = parse_xml_typed_value(&actual, inner);
    if (read == nullptr || actual == nullptr) return read;
    if (resolve_type(actual) == nullptr) record_xml_expected_form(read, resolved->form);
    return wrap_xml_open_value(actual, resolved->form, read);
}

// An empty element for the type: the empty value of its kind, or "A0828E".
value_node* empty_value(type_node* type, type_node* resolved, const std::string& tag) {
    switch (resolved->form) {
    case FORM_SEQUENCE:
        return read_sequence(type, resolved, true);
    case FORM_SET:
        return read_set(type, resolved, true);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return new_value(type, nullptr);
    case FORM_BIT_STRING: {
        value_node* value = new_value(type, nullptr);
        value->payload[0].number32 = BIT_STRING_BSTRING;
        value->payload[1].text = new_string_piece("", 0);
        return value;
    }
    case FORM_OCTET_STRING: {
        value_node* value = new_value(type, nullptr);
        value->payload[0].text = new_string_piece("", 0);
        return value;
    }
    case FORM_NULL:
        return new_value(type, nullptr);
    case FORM_STRING:
    case FORM_TIME: {
        value_node* value = new_value(type, nullptr);
        value->payload[0].string = make_cstring_value("");
        return value;
    }
    default:
        report_error(ERROR_PLAIN, 0, line(), msg::A0828E, tag.c_str());
        return nullptr;
    }
}

} // namespace

list_cell* parse_xml_value_list(type_node* owner, type_node* type, const std::string& tag) {
    list_cell* first = nullptr;
    list_cell** tail = &first;
    for (;;) {
        if (!xml_expect(XML_START_TAG | XML_EMPTY_TAG | XML_END_TAG | XML_MAY_BE_ABSENT, true)) break;
        if (got(XML_END_TAG) || got(XML_NO_KIND)) break;
        // Each item by the category of the type as the assignment stands so far: an
        // element named by the type (a delimited item), or a value written bare.
        int category = xml_value_category(type);
        bool delimited = category == 3 || (category == 4 && got(XML_START_TAG));
        if (category == 1 && got(XML_START_TAG))
            delimited = resolve_type(type) != nullptr && tag == xml_state.token->text;
        value_node* item = nullptr;
        if (delimited) {
            type_node* read_type = type;
            item = parse_xml_typed_value(&read_type, true);
        } else {
            xml_state.peeked = true;
            item = parse_xml_value(type, false, tag, true);
        }
        if (item == nullptr) continue;
        item->owner = owner;
        *tail = new_list_cell(item, line(), nullptr);
        tail = &(*tail)->next;
    }
    xml_state.peeked = false;
    // The end tag stays for the caller.
    if (got(XML_END_TAG)) xml_state.peeked = true;
    return first;
}

int xml_value_category(type_node* type) {
    type_node* resolved = resolve_type(type);
    // A type not resolved yet has no form to go by: its list is read as delimited items.
    if (resolved == nullptr) return 3;
    switch (resolved->form) {
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET:
    case FORM_SET_OF:
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_STRING:
    case FORM_REAL:
    case FORM_EXTERNAL:
    case FORM_USEFUL_TIME:
    case FORM_INSTANCE_OF:
    case FORM_RELATIVE_OID:
    case FORM_TIME:
        return 3;
    case FORM_BOOLEAN:
        if ((xml_state.form_usage & XML_FORM_TEXT_BOOLEAN) != 0) return 3;
        return (xml_state.form_usage & XML_FORM_EMPTY_BOOLEAN) != 0 ? 4 : 1;
    case FORM_ENUMERATED:
        if ((xml_state.form_usage & XML_FORM_TEXT_ENUMERATED) != 0) return 3;
        return (xml_state.form_usage & XML_FORM_EMPTY_ENUMERATED) != 0 ? 4 : 1;
    case FORM_NULL:
    case FORM_CHOICE:
        return 1;
    case FORM_OPEN_TYPE:
        // The actual type is named by the element's tag, which the list has not read.
        return 3;
    default: {
        char suffix[48] = "";
        if (flag_on(flag::zdebug)) std::snprintf(suffix, sizeof suffix, ": undefined XML Value category");
        report_error(ERROR_PLAIN, 0, line(), msg::C0829E, suffix);
        return 0;
    }
    }
}

namespace {

// XML values being read inside one another, bounded as values of the ASN.1 notation are
// (a deeper one is the fatal C0299S) so that deep input cannot exhaust the stack.
int32_t xml_value_depth = 0;

struct xml_value_depth_guard {
    xml_value_depth_guard() {
        if (xml_value_depth >= VALUE_NESTING_LIMIT)
            report_error(ERROR_FATAL, 0, line(), msg::C0299S, VALUE_NESTING_LIMIT);
        ++xml_value_depth;
    }
    ~xml_value_depth_guard() { --xml_value_depth; }
    xml_value_depth_guard(const xml_value_depth_guard&) = delete;
    xml_value_depth_guard& operator=(const xml_value_depth_guard&) = delete;
};

} // namespace

value_node* parse_xml_value(type_node* type, bool empty, const std::string& tag, bool inner) {
    xml_value_depth_guard nesting;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) {
        // A type not defined yet: the element is read again once it is (a second time
        // it is no type at all).
        type_node* last = resolve_last_reference();
        if (xml_state.mode != XML_MODE_DEFERRED && type != nullptr && (type->form == FORM_REFERENCE || last != nullptr)) {
            value_node* deferred = defer_xml_value(type, last, empty, tag);
            // The content was skipped up to the end tag, which stays for the caller.
            if (!empty && got(XML_END_TAG)) {
                xml_state.peeked = true;
                xml_state.success = true;
            }
            return deferred;
        }
        report_error(ERROR_SYNTAX, 0, line(), msg::A0838E, tag.c_str());
        return nullptr;
    }
    if (empty) return empty_value(type, resolved, tag);
    switch (resolved->form) {
    case FORM_BOOLEAN:
        return read_boolean(type, inner);
    case FORM_INTEGER:
        return read_named_or_number(type, resolved, false, inner);
    case FORM_ENUMERATED:
        return read_named_or_number(type, resolved, true, inner);
    case FORM_REAL:
        return read_real(type, inner);
    case FORM_BIT_STRING:
        return read_bit_string(type, resolved, inner);
    case FORM_OCTET_STRING:
        return read_octet_string(type, inner);
    case FORM_NULL:
        return read_null(type, inner);
    case FORM_STRING:
    case FORM_TIME:
        return read_character_string(type, resolved, inner);
    case FORM_USEFUL_TIME:
        return read_useful_time(type, resolved, inner);
    case FORM_OBJECT_IDENTIFIER:
        return read_oid(type, false, inner);
    case FORM_RELATIVE_OID:
        return read_oid(type, true, inner);
    case FORM_SEQUENCE:
        return read_sequence(type, resolved, false);
    case FORM_SET:
        return read_set(type, resolved, false);
    case FORM_CHOICE:
        return read_choice(type, resolved);
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        return read_list(type, resolved, false);
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
        return read_open(resolved, inner);
    default:
        report_error(ERROR_SYNTAX, 0, line(), msg::A0838E, tag.c_str());
        return nullptr;
    }
}
