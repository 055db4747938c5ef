// The XML value notation parser: the XMLValueAssignment of a module (a value reference,
// "::=" and one XML element whose tag names the type), the typed XML elements inside
// other XML values, the requests of tokens by kind from the XML lexer, and the deferral
// of values whose type is not fully known yet (read again by
// resolve_deferred_xml_value). The content of an element is read by the rules by type
// (xml_values.cpp).
#include "compiler/parse/xml_parser.h"

#include <cstring>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/lex/input_stack.h"
#include "compiler/lex/lexer.h"
#include "compiler/lex/name_text.h"
#include "compiler/lex/token_codes.h"
#include "compiler/lex/token_state.h"
#include "compiler/lex/xml_value_skip.h"
#include "compiler/parse/deferred_values.h"
#include "compiler/parse/value_assignment.h"
#include "compiler/parse/xml_values.h"

xml_parser_state xml_state;

namespace {

// Where the XML lexer's bytes come from: first the bytes the ASN.1 lexer has already
// taken (the "<" of a re-read position's token, the current character), then the input.
struct byte_source {
    int pending[2] = {-1, -1};
    int count = 0;
    int at = 0;
};
byte_source source;

int read_source_byte() {
    if (source.at < source.count) return source.pending[source.at++];
    return next_xml_char();
}

// Starts the XML lexer's reading at the ASN.1 lexer's position: after the current token
// (`with_token` false: its current character comes first) or at a re-read "<" token.
void start_reading(bool with_token) {
    source = byte_source{};
    if (with_token && current_token.code == TK_LESS) source.pending[source.count++] = '<';
    if (current_token.current_char >= 0) source.pending[source.count++] = current_token.current_char;
    if (xml_state.lexer != nullptr) xml_consume(xml_state.lexer, 0);
}

void xml_parser_error(int error) {
    switch (error) {
    case XML_ERROR_CODE_POINT:
    case XML_ERROR_UTF8:
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0811E);
        break;
    case XML_ERROR_END_IN_UTF8:
        xml_unexpected_eof();
        break;
    case XML_ERROR_COMMENT:
        report_error(ERROR_PLAIN, 0, current_token.line, "%s", msg::A0971E);
        break;
    default: {
        char suffix[40] = "";
        if (flag_on(flag::zdebug)) std::snprintf(suffix, sizeof suffix, ": engine error %d", error);
        report_error(ERROR_FATAL, 0, current_token.line, msg::C0829E, suffix);
        break;
    }
    }
}

// The lexer over the compiler's line counter, made by xml_parser_reset (or on first use
// when a test parses without the compiler's start-up).
xml_lexer* lexer() {
    if (xml_state.lexer == nullptr)
        xml_state.lexer = xml_lexer_new(&current_token.line, read_source_byte, xml_parser_error);
    return xml_state.lexer;
}

void release_current() {
    if (xml_state.token != nullptr && xml_state.lexer != nullptr) xml_release_token(xml_state.lexer, xml_state.token);
    xml_state.token = nullptr;
}

// Puts the parser's state back on every exit of a parse.
class xml_parse_scope {
public:
    explicit xml_parse_scope(int32_t mode)
        : mode_(xml_state.mode), end_tag_(xml_state.end_tag), usage_(xml_state.form_usage),
          module_(xml_state.module) {
        xml_state.mode = mode;
        xml_state.peeked = false;
        xml_state.module = module_being_parsed;
    }
    ~xml_parse_scope() {
        release_current();
        xml_state.peeked = false;
        xml_state.mode = mode_;
        xml_state.end_tag = end_tag_;
        xml_state.form_usage = usage_;
        xml_state.module = module_;
        xml_state.cstring_name = nullptr;
    }
    xml_parse_scope(const xml_parse_scope&) = delete;
    xml_parse_scope& operator=(const xml_parse_scope&) = delete;

private:
    int32_t mode_;
    std::string end_tag_;
    uint32_t usage_;
    module_record* module_;
};

} // namespace

type_node* xml_builtin_type_by_name(const std::string& tag) {
    struct row {
        const char* name;
        type_node** type;
    };
    static const row rows[] = {
        {"BOOLEAN", &predefined_boolean},          {"INTEGER", &predefined_integer},
        {"NULL", &predefined_null},                {"REAL", &predefined_real},
        {"BIT_STRING", &predefined_bit_string},    {"OCTET_STRING", &predefined_octet_string},
        {"OBJECT_IDENTIFIER", &predefined_object_identifier}, {"RELATIVE_OID", &predefined_relative_oid},
    };
    for (const row& r : rows)
        if (tag == r.name) return *r.type;
    static const char* const useful[][2] = {{"TIME_OF_DAY", "TIME-OF-DAY"},
                                            {"DATE_TIME", "DATE-TIME"},
                                            {"OID_IRI", "OID-IRI"},
                                            {"RELATIVE_OID_IRI", "RELATIVE-OID-IRI"}};
    for (const auto& names : useful)
        if (tag == names[0]) return string_type_by_name(names[1]);
    return string_type_by_name(tag.c_str());
}

namespace {

// The deferred record of an XML value: {tag name, reference type, form-usage word,
// empty flag}.
struct xml_deferred_record {
    const char* tag;
    type_node* reference;
    uint32_t form_usage;
    bool empty;
    int32_t expected_form; // the form of the open type the value stands in, or -1
};

// Skips the content of the element whose start tag was read, up to and including its
// end tag, checking end-tag names against the start tags ("A0825E").
void skip_element_content(const std::string& tag) {
    std::vector<std::string> open{tag};
    xml_lexer* lex = lexer();
    while (!open.empty()) {
        release_current();
        xml_set_mask(lex, XML_START_TAG | XML_EMPTY_TAG | XML_END_TAG | XML_CSTRING);
        xml_state.token = xml_next_token(lex);
        uint32_t kind = xml_state.token->kind;
        if (kind == XML_NO_KIND) {
            if (lex->at_end()) xml_unexpected_eof();
            xml_consume(lex, 1); // a stray character
            continue;
        }
        if (kind == XML_START_TAG) open.push_back(xml_state.token->text);
        if (kind == XML_END_TAG) {
            if (xml_state.token->text != open.back())
                report_error(ERROR_PLAIN, 0, current_token.line, msg::A0825E, "end", open.back().c_str(),
                             xml_state.token->text.c_str());
            open.pop_back();
        }
    }
}

} // namespace

value_node* defer_xml_value(type_node* type, type_node* reference, bool empty, const std::string& tag) {
    type_node* waiting = reference != nullptr ? reference : type;
    // The place of the tag: what the lexer holds unread and what it has consumed since
    // the tag began lie between it and the reader's position.
    xml_lexer* lex = lexer();
    source_position* position = save_xml_position(lex->buffered_bytes() + (lex->consumed_bytes() - xml_state.tag_start));
    if (waiting == nullptr || waiting->form != FORM_REFERENCE || position == nullptr) {
        report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0117S);
        return nullptr;
    }
    value_node* value = new_value(type, nullptr);
    value->payload[0].position = position;
    auto* record = new_record<xml_deferred_record>();
    record->tag = dupstr(tag.c_str());
    record->reference = reference;
    record->form_usage = xml_state.form_usage;
    record->empty = empty;
    record->expected_form = -1;
    value->payload[3].word = record;
    value->flags |= VALUE_FLAG_DEFERRED;
    value->flags2 |= VALUE_FLAG2_XML;
    if (!empty) skip_element_content(tag);
    append_deferred(waiting, value, nullptr);
    // A type imported from a module not read yet: the value waits with the module's other
    // values for the imported types to be linked, as a value in ASN.1 notation does.
    if ((waiting->flags & TYPE_FLAG_IMPORTED) != 0 && waiting->payload[1].type == nullptr &&
        module_being_parsed != nullptr)
        queue_module_value(module_being_parsed, value, waiting);
    return value;
}

namespace {

// Whether a tag name is a legal type reference (letters, digits and hyphens, upper case
// first).
bool legal_typereference(const std::string& text) {
    return !text.empty() && is_name_text(text.c_str());
}

} // namespace

void xml_unexpected_eof() {
    release_current();
    if (xml_state.lexer != nullptr) xml_consume(xml_state.lexer, 0);
    report_error(ERROR_FATAL, 0, current_token.line, "%s", msg::C0837S);
}

std::string xml_kind_names(uint32_t kinds) {
    kinds &= ~XML_MAY_BE_ABSENT;
    if (kinds == XML_END_TAG) return "'</" + xml_state.end_tag + ">'";
    std::vector<std::string> names;
    for (uint32_t kind = 1; kind <= XML_OBJECT_IDENTIFIER; kind <<= 1) {
        if ((kinds & kind) == 0) continue;
        if (kind == XML_CSTRING && xml_state.cstring_name != nullptr)
            names.emplace_back(xml_state.cstring_name);
        else
            names.emplace_back(xml_kind_name(kind));
    }
    if (names.empty()) return "unknown XML item";
    std::string text = names[0];
    for (size_t i = 1; i < names.size(); ++i)
        text += (i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

bool xml_expect(uint32_t kinds, bool peek) {
    if (xml_state.mode == XML_MODE_RESET) return true;
    if (xml_state.peeked) {
        xml_state.peeked = false;
        return xml_state.success;
    }
    xml_lexer* lex = lexer();
    release_current();
    uint32_t plain = kinds & ~XML_MAY_BE_ABSENT;
    if ((plain & (XML_WHITESPACE | XML_CSTRING)) == 0) {
        xml_set_mask(lex, XML_WHITESPACE);
        release_current();
        xml_state.token = xml_next_token(lex);
        release_current();
    }
    xml_set_mask(lex, plain);
    size_t before = lex->consumed_bytes();
    xml_state.token = xml_next_token(lex);
    uint32_t kind = xml_state.token->kind;
    if (kind == XML_START_TAG || kind == XML_EMPTY_TAG) xml_state.tag_start = before;
    bool accepted = (kind & kinds) != 0 && (kind != XML_NO_KIND || (kinds & XML_MAY_BE_ABSENT) != 0);
    xml_state.success = accepted;
    if (accepted) {
        xml_state.peeked = peek;
        return true;
    }
    if (kind == XML_NO_KIND && lex->at_end()) xml_unexpected_eof();
    std::string names = xml_kind_names(kinds);
    xml_state.mode = XML_MODE_RECOVERY;
    xml_consume(lex, 0);
    report_error(ERROR_SYNTAX, 0, current_token.line, msg::A0821E, names.c_str());
    return false;
}

void note_xml_form(uint32_t form) {
    static const struct {
        uint32_t empty;
        uint32_t text;
        const char* word;
    } kinds[] = {{XML_FORM_EMPTY_BOOLEAN, XML_FORM_TEXT_BOOLEAN, "Boolean"},
                 {XML_FORM_EMPTY_INTEGER, XML_FORM_TEXT_INTEGER, "Integer"},
                 {XML_FORM_EMPTY_ENUMERATED, XML_FORM_TEXT_ENUMERATED, "Enumerated"},
                 {XML_FORM_EMPTY_REAL, XML_FORM_TEXT_REAL, "Real"},
                 {XML_FORM_EMPTY_LIST, XML_FORM_TEXT_LIST, "List"}};
    for (const auto& k : kinds) {
        uint32_t other = form == k.empty ? k.text : form == k.text ? k.empty : 0;
        if (other == 0) continue;
        if ((xml_state.form_usage & other) != 0)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A1011E, k.word, k.word);
    }
    xml_state.form_usage |= form;
}

type_node* xml_type_for_tag(const std::string& tag) {
    size_t dot = tag.find('.');
    if (dot != std::string::npos) {
        std::string module = tag.substr(0, dot);
        std::string symbol = tag.substr(dot + 1);
        if (!legal_typereference(module)) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0990E, module.c_str(), "modulereference");
            return nullptr;
        }
        if (!legal_typereference(symbol)) {
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0990E, symbol.c_str(), "typereference");
            return nullptr;
        }
        name_atom* symbol_atom = intern_name(symbol.c_str());
        name_atom* module_atom = intern_name(module.c_str());
        for (module_list_cell* m = module_list; m != nullptr; m = m->next) {
            if (m->module->name != module_atom) continue;
            for (module_assignment* a = m->module->assignments; a != nullptr; a = a->next)
                if (a->name == symbol_atom && a->binding != nullptr && a->binding->kind == BIND_TYPEREFERENCE)
                    return static_cast<type_node*>(a->binding->definition);
        }
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0147E, module.c_str(), symbol.c_str());
        return nullptr;
    }
    name_atom* atom = intern_name(tag.c_str());
    name_binding* binding = atom->binding;
    if (binding != nullptr && binding->kind == BIND_TYPEREFERENCE && binding->module != predefined_module_name)
        return static_cast<type_node*>(binding->definition);
    if (type_node* builtin = xml_builtin_type_by_name(tag)) return builtin;
    if (binding != nullptr && binding->kind == BIND_TYPEREFERENCE) return static_cast<type_node*>(binding->definition);
    if (binding != nullptr) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0201E, tag.c_str(), "a typereference",
                     binding_kind_name(binding->kind));
        return nullptr;
    }
    if (!legal_typereference(tag)) {
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0990E, tag.c_str(), "typereference");
        return nullptr;
    }
    // A type not defined yet: a placeholder reference that its definition fills in.
    type_node* placeholder = new_type(FORM_REFERENCE);
    placeholder->payload[0].name = atom;
    name_binding* made = bind_name(atom, BIND_TYPEREFERENCE);
    made->definition = placeholder;
    return placeholder;
}

std::string xml_tag_of_type(type_node* type) {
    // A constrained type goes by the name of the type it constrains: a contained type
    // "CONTAINING E" (which the parser wraps in a constrained node for its directives) or
    // a list element "E (...)" is written as the element <E>.
    constexpr int WRAPPER_LIMIT = 1024;
    for (int steps = 0; type != nullptr && type->form == FORM_CONSTRAINED && steps < WRAPPER_LIMIT; ++steps)
        type = type->payload[1].type;
    if (type == nullptr) return "";
    if (type->form == FORM_REFERENCE && type->payload[0].name != nullptr) return type->payload[0].name->text;
    type_node* resolved = resolve_type(type);
    if (resolved == nullptr) return "";
    switch (resolved->form) {
    case FORM_BOOLEAN:
        return "BOOLEAN";
    case FORM_INTEGER:
        return "INTEGER";
    case FORM_BIT_STRING:
        return "BIT_STRING";
    case FORM_OCTET_STRING:
        return "OCTET_STRING";
    case FORM_NULL:
        return "NULL";
    case FORM_OBJECT_IDENTIFIER:
        return "OBJECT_IDENTIFIER";
    case FORM_RELATIVE_OID:
        return "RELATIVE_OID";
    case FORM_REAL:
        return "REAL";
    case FORM_SEQUENCE:
        return "SEQUENCE";
    case FORM_SET:
        return "SET";
    case FORM_CHOICE:
        return "CHOICE";
    case FORM_SEQUENCE_OF:
        return "SEQUENCE_OF";
    case FORM_SET_OF:
        return "SET_OF";
    case FORM_ENUMERATED:
        return "ENUMERATED";
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME: {
        std::string name = string_type_name(resolved->payload[0].code);
        for (char& c : name)
            if (c == '-') c = '_';
        return name;
    }
    default:
        return type_name_for_messages(type);
    }
}

value_node* parse_xml_typed_value(type_node** type, bool inner) {
    uint32_t kinds = XML_START_TAG | XML_EMPTY_TAG | (inner ? XML_MAY_BE_ABSENT : 0);
    if (!xml_expect(kinds, false)) return nullptr;
    if (xml_state.token->kind == XML_NO_KIND) return nullptr;
    bool empty = xml_state.token->kind == XML_EMPTY_TAG;
    std::string tag = xml_state.token->text;
    if (!xml_state.token->attributes.empty())
        report_error(ERROR_PLAIN, 0, current_token.line, msg::A0826E, tag.c_str());
    type_node* tag_type = nullptr;
    if (*type != nullptr) {
        std::string expected = xml_tag_of_type(*type);
        if (expected != tag)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0825E, "start", expected.c_str(), tag.c_str());
        tag_type = *type;
    } else {
        tag_type = xml_type_for_tag(tag);
        if (tag_type == nullptr) {
            if (!empty) skip_element_content(tag);
            return nullptr;
        }
        *type = tag_type;
    }
    value_node* value = nullptr;
    type_node* resolved = resolve_type(tag_type);
    if (resolved == nullptr) {
        type_node* last = resolve_last_reference();
        return defer_xml_value(tag_type, last != nullptr ? last : tag_type, empty, tag);
    }
    std::string saved_end = xml_state.end_tag;
    xml_state.end_tag = tag;
    // A typed element that stands alone (an open type's value, a contained value) takes
    // every XMLValue of its type, the empty-element BOOLEAN and ENUMERATED forms included
    // (X.680 XMLTypedValue): the rule that such forms go in an XMLValueList concerns the
    // items of SEQUENCE OF and SET OF values only.
    value = parse_xml_value(tag_type, empty, tag, inner);
    if (!empty) {
        xml_state.end_tag = tag;
        if (xml_expect(XML_END_TAG, false) && xml_state.token->text != tag)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0825E, "end", tag.c_str(),
                         xml_state.token->text.c_str());
    }
    xml_state.end_tag = saved_end;
    if (value != nullptr) {
        value->flags2 |= VALUE_FLAG2_XML;
        if (value->line == 0) value->line = current_token.line;
    }
    return value;
}

name_binding* parse_xml_value_assignment(name_atom* name, int32_t) {
    xml_parse_scope scope(XML_MODE_ASSIGNMENT);
    int32_t line = current_token.line;
    xml_state.form_usage = 0;
    xml_state.cstring_name = nullptr;
    start_reading(false);
    type_node* type = nullptr;
    value_node* value = parse_xml_typed_value(&type, false);
    size_t leftover = lexer()->buffered_bytes();
    release_current();
    xml_consume(lexer(), 0);
    resume_asn1_tokens(leftover);
    if (value == nullptr || type == nullptr) return nullptr;
    name_binding* existing = find_binding(name, BIND_VALUEREFERENCE);
    if (existing != nullptr && existing->definition != nullptr &&
        static_cast<value_node*>(existing->definition)->payload[0].value != nullptr) {
        auto* node = static_cast<value_node*>(existing->definition);
        report_warning(0, line, msg::A1270W, name->text, int(node->line));
        return nullptr;
    }
    name_binding* binding = define_value_name(name, value, type, false);
    auto* node = static_cast<value_node*>(binding->definition);
    node->line = line;
    node->module = module_being_parsed;
    node->payload[1].module = module_being_parsed;
    node->flags |= VALUE_FLAG_ASSIGNED;
    node->flags2 |= VALUE_FLAG2_XML;
    value->flags2 |= VALUE_FLAG2_XML;
    return binding;
}

void record_xml_expected_form(value_node* deferred, int32_t form) {
    if (deferred == nullptr || (deferred->flags & VALUE_FLAG_DEFERRED) == 0 ||
        (deferred->flags2 & VALUE_FLAG2_XML) == 0)
        return;
    if (auto* record = static_cast<xml_deferred_record*>(deferred->payload[3].word)) record->expected_form = form;
}

value_node* parse_deferred_xml_text(value_node* value, type_node* type) {
    auto* record = static_cast<xml_deferred_record*>(value->payload[3].word);
    if (record == nullptr) return nullptr;
    xml_parse_scope scope(XML_MODE_DEFERRED);
    xml_state.form_usage = record->form_usage;
    start_reading(true);
    // The tag was checked when the value was first met: it is read again as it stands
    // (a type's name, or the identifier of a component).
    value_node* parsed = nullptr;
    if (xml_expect(XML_START_TAG | XML_EMPTY_TAG, false)) {
        bool empty = xml_state.token->kind == XML_EMPTY_TAG;
        std::string tag = xml_state.token->text;
        xml_state.end_tag = tag;
        parsed = parse_xml_value(type, empty, tag, false);
        if (!empty && xml_expect(XML_END_TAG, false) && xml_state.token->text != tag)
            report_error(ERROR_PLAIN, 0, current_token.line, msg::A0825E, "end", tag.c_str(),
                         xml_state.token->text.c_str());
    }
    release_current();
    xml_consume(lexer(), 0);
    if (parsed != nullptr) {
        parsed->flags2 |= VALUE_FLAG2_XML;
        parsed->line = value->line;
        // A value that stood for an open type is wrapped as one read in place would be.
        if (record->expected_form >= 0) parsed = wrap_xml_open_value(type, record->expected_form, parsed);
    }
    return parsed;
}

// Reads the value again through the reader of every deferred value, so that an XML
// value meets the same speculative recovery point while a module is parsed: a failure
// there sets *failed and leaves the value unresolved.
void resolve_deferred_xml_value(value_node* value, type_node* type, bool* failed) {
    if (value == nullptr || value->payload[0].position == nullptr) return;
    bool read_failed = false;
    parse_deferred_value_text(value, type, resolve_type(type), &read_failed);
    if (read_failed && failed != nullptr) *failed = true;
}

void xml_parser_reset() {
    xml_state.mode = XML_MODE_RESET;
    xml_parser_free();
    xml_state = xml_parser_state{};
    source = byte_source{};
    lexer();
}

void xml_parser_free() {
    release_current();
    if (xml_state.lexer != nullptr) xml_lexer_free(xml_state.lexer);
    xml_state.lexer = nullptr;
    xml_state.peeked = false;
}
