// The notation printers of the ASN.1 listings: assignments, types, values, constraints,
// component lists and tags, written as X.680 notation through the output engine.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/builtin_structures.h"
#include "compiler/ast/class_syntax.h"
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/keyword_atoms.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/real_value.h"
#include "compiler/ast/string_pieces.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/ast/source_position.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/unavailable_service.h"
#include "compiler/encoding/exer_keywords.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/parse/component_lists.h"
#include "compiler/parse/parameterized_assignments.h"

namespace {

// Nesting bound of the printers: a deeper tree is cut with a comment.
constexpr int PRINT_DEPTH_LIMIT = 200;
int print_depth = 0;

const char* atom(const name_atom* name) {
    return atom_text(name);
}

void print_num(const num_value* number) {
    if (number == nullptr) return;
    listing_puts(num_to_text(number));
}

// The module that defines a named value, as its reference is printed: a named number,
// named bit or enumeration has none of its own (the word where other named values keep
// their module holds the value reference that numbers it, if any).
const module_record* defining_module(const value_node* value) {
    return is_named_number_entry(value) ? nullptr : value->payload[1].module;
}

type_node* resolved_form(type_node* type) {
    if (type == nullptr) return nullptr;
    type_node* resolved = resolve_type(type);
    return resolved;
}

// The keyword of a type that the compiler shares, or none.
const char* shared_type_keyword(const type_node* type) {
    if (type == nullptr) return nullptr;
    if (type == predefined_any) return "ANY";
    if (type == predefined_object_identifier) return "OBJECT IDENTIFIER";
    if (type == predefined_relative_oid) return "RELATIVE-OID";
    if (type == predefined_external) return "EXTERNAL";
    if (type == predefined_embedded_pdv) return "EMBEDDED PDV";
    if (type == predefined_character_string) return "CHARACTER STRING";
    return nullptr;
}

void print_field_path(const field_name_cell* cell) {
    for (; cell != nullptr; cell = cell->next) {
        listing_puts(".");
        listing_puts(atom(cell->name));
    }
}

// Longest text copied from the input for one item.
constexpr long SOURCE_TEXT_LIMIT = 1 << 20;

bool word_character(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Skips a comment whose "--" was read: up to "--" or the end of the line.
void skip_comment(FILE* input) {
    int previous = 0;
    for (int e = std::fgetc(input); e != EOF && e != '\n'; e = std::fgetc(input)) {
        if (previous == '-' && e == '-') break;
        previous = e;
    }
}

// The word that starts with c, read whole; a "--" in it starts a comment, which is
// skipped (`*comment_after` is then set).
std::string read_word(FILE* input, int c, bool* comment_after) {
    std::string word(1, char(c));
    *comment_after = false;
    for (int d = std::fgetc(input); d != EOF; d = std::fgetc(input)) {
        if (d == '-' && word.back() == '-') {
            word.pop_back();
            skip_comment(input);
            *comment_after = true;
            break;
        }
        if (!word_character(d)) {
            std::ungetc(d, input);
            break;
        }
        word += char(d);
    }
    return word;
}

// True for a word that ends the value of an instruction in a section: the next
// instruction's keyword (or NOT), END or ENCODING-CONTROL.
bool ends_instruction_value(const std::string& word) {
    return word == "END" || word == "ENCODING-CONTROL" || is_instruction_keyword(intern_name(word.c_str()));
}

} // namespace

bool print_source_text(const source_position* position, source_end end) {
    if (position == nullptr || position->file_name == nullptr) return false;
    FILE* input = std::fopen(position->file_name, "rb");
    if (input == nullptr) return false;
    bool good = std::fseek(input, long(position->file_offset + position->column), SEEK_SET) == 0;
    std::string text;
    int depth = 0;
    bool blank = false;
    for (long count = 0; good && count < SOURCE_TEXT_LIMIT; ++count) {
        int c = std::fgetc(input);
        if (c == EOF) {
            good = false;
            break;
        }
        if (c == '"' || c == '\'') {
            // A string is copied whole (a doubled quotation mark stays inside it).
            int quote = c;
            if (blank && !text.empty()) text += ' ';
            blank = false;
            text += char(c);
            for (;;) {
                int d = std::fgetc(input);
                if (d == EOF || ++count >= SOURCE_TEXT_LIMIT) {
                    good = false;
                    break;
                }
                text += char(d);
                if (d == quote) {
                    int e = std::fgetc(input);
                    if (e == quote) {
                        text += char(e);
                        continue;
                    }
                    if (e != EOF) std::ungetc(e, input);
                    break;
                }
            }
            continue;
        }
        if (c == '-') {
            int d = std::fgetc(input);
            if (d == '-') {
                skip_comment(input);
                blank = true;
                continue;
            }
            if (d != EOF) std::ungetc(d, input);
        }
        if (end == END_BEFORE_INSTRUCTION && depth == 0 && (c == ']' || c == '[')) break;
        if (end == END_BEFORE_INSTRUCTION && word_character(c)) {
            bool comment_after = false;
            std::string word = read_word(input, c, &comment_after);
            count += long(word.size());
            if (depth == 0 && !text.empty() && ends_instruction_value(word)) break;
            if (blank && !text.empty()) text += ' ';
            blank = comment_after;
            text += word;
            continue;
        }
        bool white = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
        if (end == END_AT_SEPARATOR && depth == 0 && (c == ',' || c == '}')) break;
        if (end == END_AT_BRACKET && depth == 0 && c == ']') break;
        if (end == END_AFTER_VALUE && depth == 0 && !text.empty() && (white || c == ',' || c == '}')) break;
        if (c == '{' || c == '(' || c == '[') ++depth;
        if (c == '}' || c == ')' || c == ']') --depth;
        if (white) {
            blank = true;
            continue;
        }
        if (blank && !text.empty()) text += ' ';
        blank = false;
        text += char(c);
        if (end == END_AFTER_VALUE && depth == 0 && c == '}') break;
    }
    std::fclose(input);
    if (!good) return false;
    listing_puts(text.c_str());
    return true;
}

namespace {

void print_actual_parameters(actual_parameter* actual) {
    listing_puts("{");
    for (bool first = true; actual != nullptr; actual = actual->next, first = false) {
        if (!first) listing_puts(", ");
        if (actual->kind == ACTUAL_TYPE && actual->type != nullptr && actual->type->form == FORM_VALUE_SET) {
            // A value set or object set: its elements in braces.
            listing_puts("{");
            bool saved = listing.in_value_set;
            listing.in_value_set = true;
            print_constraint(actual->type->payload[0].constraint, false, " |");
            listing.in_value_set = saved;
            listing_puts("}");
        } else if (actual->kind == ACTUAL_TYPE) {
            print_type(actual->type);
        } else if (actual->kind == ACTUAL_VALUE) {
            print_value(actual->value, actual->value != nullptr ? actual->value->type : nullptr);
        } else if (!print_source_text(actual->position)) {
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
        }
    }
    listing_puts("}");
}

// The enumerator that the compiler adds as the last entry of an extensible ENUMERATED.
bool generated_enumerator(const type_node* type, const named_number_cell* cell) {
    static const char prefix[] = "vyr-unknown-enumerator";
    return type->form == FORM_ENUMERATED && type->payload[2].number != EXTENSIBILITY_NONE &&
           cell->next == nullptr && cell->entry != nullptr &&
           std::strncmp(atom(cell->entry->name), prefix, sizeof prefix - 1) == 0;
}

// The named numbers of INTEGER and BIT STRING, or the enumerations of ENUMERATED.
void print_named_numbers(type_node* type) {
    std::vector<value_node*> entries;
    for (named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr; cell = cell->next)
        if (cell->entry != nullptr && !generated_enumerator(type, cell)) entries.push_back(cell->entry);
    listing_puts(" {");
    listing_flush();
    ++listing.level;
    bool enumerated = type->form == FORM_ENUMERATED;
    bool unnumbered = (type->flags & TYPE_FLAG_UNNUMBERED_ENUMERATIONS) != 0;
    bool marker_done = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        value_node* entry = entries[i];
        if (enumerated && !marker_done && (entry->flags & VALUE_FLAG_EXTENSION_ADDITION) != 0) {
            listing_newline();
            listing_puts("...,");
            marker_done = true;
        }
        listing_newline();
        listing_puts(atom(entry->name));
        if (entry->payload[0].number != nullptr && !(enumerated && unnumbered)) {
            listing_puts("(");
            print_num(entry->payload[0].number);
            listing_puts(")");
        } else if (entry->payload[1].value != nullptr) {
            listing_puts("(");
            print_value(entry->payload[1].value, nullptr);
            listing_puts(")");
        } else if (!(enumerated && unnumbered)) {
            listing_puts("(undefined)");
        }
        if (i + 1 < entries.size()) listing_puts(",");
    }
    if (enumerated && type->payload[2].number == EXTENSIBILITY_MARKER && !marker_done) {
        listing_puts(",");
        listing_newline();
        listing_puts("...");
    }
    --listing.level;
    listing_newline();
    listing_puts("}");
}

const char* builtin_keyword(type_form form) {
    switch (form) {
    case FORM_BOOLEAN: return "BOOLEAN";
    case FORM_INTEGER: return "INTEGER";
    case FORM_BIT_STRING: return "BIT STRING";
    case FORM_OCTET_STRING: return "OCTET STRING";
    case FORM_NULL: return "NULL";
    case FORM_SEQUENCE: return "SEQUENCE {";
    case FORM_SET: return "SET {";
    case FORM_CHOICE: return "CHOICE {";
    case FORM_SEQUENCE_OF: return "SEQUENCE OF";
    case FORM_SET_OF: return "SET OF";
    case FORM_OBJECT_IDENTIFIER: return "OBJECT IDENTIFIER";
    case FORM_RELATIVE_OID: return "RELATIVE-OID";
    case FORM_ENUMERATED: return "ENUMERATED";
    case FORM_REAL: return "REAL";
    case FORM_EXTERNAL: return "EXTERNAL";
    default: return nullptr;
    }
}

// The element of SEQUENCE OF or SET OF: its identifier when named, then its type.
void print_list_element(type_node* type) {
    component_record* element = type->payload[1].component;
    if (element != nullptr && element->name != nullptr) {
        listing_puts(atom(element->name));
        listing_flush();
    }
    print_type(type->payload[0].type);
}

// A constrained SEQUENCE OF or SET OF: "SEQUENCE" (SIZE (...)) "OF" element.
void print_constrained_list(type_node* type, type_node* list) {
    listing_puts(list->form == FORM_SEQUENCE_OF ? "SEQUENCE" : "SET");
    listing_flush();
    for (constraint_node* e = type->payload[0].constraint; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_DIRECTIVES) {
            print_type_directives(e);
        } else if (e->kind == CONSTRAINT_SIZE) {
            listing_puts("SIZE ");
            listing_puts("(");
            print_constraint(e->operand[0].element, true, " |");
            listing_puts(")");
        } else {
            listing_puts("(");
            print_constraint_element(e);
            listing_puts(")");
        }
        listing_flush();
    }
    listing_puts("OF");
    listing_flush();
    print_list_element(list);
}

// The reference that a tag is written with: "TAG:" in a module whose default encoding
// reference is another one (there "[" alone starts an encoding prefix), else none.
const char* tag_reference_text() {
    const module_record* module = listing.module;
    bool other_default = module != nullptr && module->encoding_reference != nullptr &&
                         module->encoding_reference->first != nullptr &&
                         module->encoding_reference->second != ENCODING_REFERENCE_TAG;
    return other_default ? "TAG:" : "";
}

// A tag that the listing writes: one of the input, not one that automatic tagging added.
bool written_tag(const type_node* type) {
    return type != nullptr && type->form == FORM_TAGGED && type->payload[0].tag != nullptr &&
           type->payload[0].tag->automatic == 0;
}

// The items of a WITH SYNTAX list: each word and field name a segment of its own, an
// optional group in "[" and "]", a comma joined to the item before it. At the top level
// (`top_level`) each phrase starts a line: the first item, a word that follows a field name
// or a group, and every optional group. The last item stays pending, so that a closing
// bracket joins it.
void print_syntax_items(const syntax_item* items, bool top_level) {
    listing_depth_guard guard;
    if (guard.too_deep) return;
    bool after_phrase = true;
    for (const syntax_item* item = items; item != nullptr; item = item->next) {
        bool starts_phrase = item->kind == SYNTAX_OPTIONAL_GROUP || (item->kind == SYNTAX_LITERAL && after_phrase);
        if (top_level && (starts_phrase || item == items))
            listing_newline();
        else if (item != items && item->kind != SYNTAX_COMMA)
            listing_flush();
        switch (item->kind) {
        case SYNTAX_LITERAL:
        case SYNTAX_FIELD_NAME:
            listing_puts(atom(item->datum.name));
            break;
        case SYNTAX_OPTIONAL_GROUP:
            listing_puts("[");
            print_syntax_items(item->datum.group, false);
            listing_puts("]");
            break;
        case SYNTAX_COMMA:
            listing_puts(",");
            break;
        default:
            break;
        }
        after_phrase = item->kind != SYNTAX_LITERAL;
    }
}

// The value set that a setting of a value-set or object-set field holds (as a type
// field's value whose type is the set), or none for other settings.
type_node* setting_value_set(const value_node* value) {
    type_node* set = value != nullptr && value->type == predefined_type_field ? value->payload[0].type : nullptr;
    return set != nullptr && set->form == FORM_VALUE_SET ? set : nullptr;
}

// The setting of the named field in an object's settings, or none.
named_value* field_setting(named_value* settings, const name_atom* field) {
    for (named_value* n = settings; n != nullptr; n = n->next)
        if (n->component != nullptr && n->component->name == field) return n;
    return nullptr;
}

// True when a setting of the object falls in the items (an optional group is written when
// one of its fields was set).
bool syntax_items_set(const syntax_item* items, named_value* settings, int depth) {
    for (const syntax_item* item = items; item != nullptr && depth < 64; item = item->next) {
        if (item->kind == SYNTAX_FIELD_NAME && field_setting(settings, item->datum.name) != nullptr) return true;
        if (item->kind == SYNTAX_OPTIONAL_GROUP && syntax_items_set(item->datum.group, settings, depth + 1))
            return true;
    }
    return false;
}

// An object's settings in its class's defined syntax: the words as they are, each field
// name replaced by the field's setting, the optional groups whose fields were not set left
// out, a comma joined to the item before it; `first` is cleared once something is written
// (a flush comes before every later item, so the last one stays pending).
void print_defined_syntax_settings(const syntax_item* items, named_value* settings, bool& first) {
    listing_depth_guard guard;
    if (guard.too_deep) return;
    for (const syntax_item* item = items; item != nullptr; item = item->next) {
        if (item->kind == SYNTAX_OPTIONAL_GROUP) {
            if (syntax_items_set(item->datum.group, settings, 0))
                print_defined_syntax_settings(item->datum.group, settings, first);
            continue;
        }
        named_value* setting = item->kind == SYNTAX_FIELD_NAME ? field_setting(settings, item->datum.name) : nullptr;
        if (item->kind == SYNTAX_FIELD_NAME && setting == nullptr) continue;
        if (!first && item->kind != SYNTAX_COMMA) listing_flush();
        first = false;
        if (item->kind == SYNTAX_LITERAL)
            listing_puts(atom(item->datum.name));
        else if (item->kind == SYNTAX_COMMA)
            listing_puts(",");
        else
            print_field_setting(setting);
    }
}

} // namespace

void print_tag(tag_record* tag) {
    if (tag == nullptr) return;
    static const char* const class_words[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
    listing_puts("[");
    listing_puts(tag_reference_text());
    if (tag->tag_class >= 0 && tag->tag_class <= 3) listing_puts(class_words[tag->tag_class]);
    value_node* number = tag->number;
    if (number != nullptr && number->name == nullptr && number->payload[0].number != nullptr)
        print_num(number->payload[0].number);
    else if (number != nullptr)
        print_reference(number->name, defining_module(number));
    listing_puts("]");
    if (listing.tag_default == 0 && tag->implicit)
        listing_puts(" IMPLICIT");
    else if (listing.tag_default != 0 && !tag->implicit)
        listing_puts(" EXPLICIT");
}

void print_type(type_node* type) {
    if (type == nullptr) return;
    listing_depth_guard guard;
    if (guard.too_deep) {
        listing_puts("-- nesting too deep --");
        return;
    }
    if (const char* keyword = shared_type_keyword(type)) {
        listing_puts(keyword);
        return;
    }
    if (type->form == FORM_ENCODING_PREFIXED) {
        auto* reference = static_cast<const pair_record*>(type->payload[0].word);
        bool xer = reference != nullptr && reference->second == ENCODING_REFERENCE_XER;
        // A node that the gathering of a section's instructions made has no prefix of its
        // own in the notation (the section lists its instruction).
        if (reference == nullptr || (xer && type->payload[1].word == nullptr)) {
            print_type(type->payload[4].type);
            return;
        }
        listing_puts("[");
        const pair_record* module_default = listing.module != nullptr ? listing.module->encoding_reference : nullptr;
        if (module_default == nullptr || module_default->first != reference->first) {
            listing_puts(atom(reference->first));
            listing_puts(":");
        }
        if (xer) {
            print_xer_instruction(static_cast<const encoding_instruction*>(type->payload[1].word), false);
        } else if (!print_source_text(type->payload[1].position, END_AT_BRACKET)) {
            // Another encoding reference: the prefix's text as written.
            report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
        }
        listing_puts("] ");
        print_type(type->payload[4].type);
        return;
    }
    const char* keyword = builtin_keyword(type->form);
    if (keyword != nullptr && type->form != FORM_SEQUENCE_OF && type->form != FORM_SET_OF) listing_puts(keyword);
    switch (type->form) {
    case FORM_REFERENCE: {
        type_node* definition = type->payload[1].type;
        print_reference(type->payload[0].name, definition != nullptr ? definition->module : nullptr);
        break;
    }
    case FORM_SELECTION:
        listing_puts(atom(type->payload[0].name));
        listing_puts(" <");
        listing_flush();
        print_type(type->payload[1].type);
        break;
    case FORM_TAGGED:
        if (written_tag(type)) {
            print_tag(type->payload[0].tag);
            listing_flush();
        }
        print_type(type->payload[1].type);
        break;
    case FORM_CONSTRAINED: {
        type_node* parent = type->payload[1].type;
        if (parent != nullptr && (parent->form == FORM_SEQUENCE_OF || parent->form == FORM_SET_OF) &&
            shared_type_keyword(parent) == nullptr) {
            print_constrained_list(type, parent);
            break;
        }
        if (listing.in_value_set) {
            print_constraint(type->payload[0].constraint, false, " |");
            break;
        }
        print_type(parent);
        listing_flush();
        print_constraint(type->payload[0].constraint, false, " |");
        break;
    }
    case FORM_INTEGER:
    case FORM_BIT_STRING:
    case FORM_ENUMERATED:
        if (type->payload[0].named_numbers != nullptr) print_named_numbers(type);
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
        print_component_list(type->payload[0].component, type->payload[2].number, type);
        listing_puts("}");
        break;
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        listing_puts(keyword);
        listing_flush();
        print_list_element(type);
        break;
    case FORM_ANY:
        listing_puts("ANY");
        break;
    case FORM_ANY_DEFINED_BY:
        listing_puts("ANY DEFINED BY");
        listing_flush();
        listing_puts(atom(type->payload[0].name));
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        listing_puts(string_type_name(type->payload[0].code));
        break;
    case FORM_CLASS:
        listing_puts("CLASS {");
        print_component_list(type->payload[0].component, EXTENSIBILITY_NONE, type);
        listing_puts("}");
        if (type->payload[2].syntax != nullptr) {
            listing_puts(" WITH SYNTAX {");
            ++listing.level;
            print_syntax_items(type->payload[2].syntax, true);
            --listing.level;
            listing_newline();
            listing_puts("}");
        }
        break;
    case FORM_OPEN_TYPE:
        print_type(type->payload[0].type);
        break;
    case FORM_VALUE_SET: {
        print_type(type->payload[1].type);
        break;
    }
    case FORM_CLASS_FIELD_TYPE:
        print_type(type->payload[0].type);
        print_field_path(static_cast<const field_name_cell*>(type->payload[3].word));
        break;
    case FORM_TYPE_FROM_OBJECT: {
        value_node* object = type->payload[0].value;
        if (object != nullptr) print_reference(object->name, defining_module(object));
        print_field_path(static_cast<const field_name_cell*>(type->payload[1].word));
        break;
    }
    case FORM_PARAMETERIZED: {
        parameterized_assignment* assignment = type->payload[1].assignment;
        print_reference(assignment != nullptr ? assignment->name : nullptr,
                        assignment != nullptr ? assignment->module : nullptr);
        print_actual_parameters(type->payload[2].actuals);
        break;
    }
    case FORM_DUMMY_REFERENCE: {
        dummy_parameter* dummy = type->payload[1].dummy;
        listing_puts(dummy != nullptr ? atom(dummy->name) : "");
        break;
    }
    case FORM_INSTANCE_OF:
        listing_puts("INSTANCE OF ");
        print_type(type->payload[0].type);
        break;
    case FORM_MACRO_INSTANCE:
        listing_puts("ANY");
        break;
    default:
        break;
    }
}

namespace {

// The components that the compiler adds to extensible types (unknown extensions and
// alternatives) and to classes without a unique field (the index of their objects): not
// part of the notation.
bool generated_component(const component_record* c) {
    if (c == predefined_unknown_ext || c == predefined_unknown_alt) return true;
    if (predefined_unique_index != nullptr && c->name == predefined_unique_index->name) return true;
    return c->type != nullptr && (c->type == predefined_extension || c->type == predefined_alt_extension);
}

} // namespace

void print_component_list(component_record* all_components, int32_t extensibility, type_node* owner) {
    // The listed components, linked through a copy of their records' order.
    std::vector<component_record*> listed;
    for (component_record* c = all_components; c != nullptr; c = c->next)
        if (!generated_component(c)) listed.push_back(c);
    // The two columns: widest name and widest tag text.
    int name_width = 0;
    int tag_width = 0;
    auto tag_text_width = [](component_record* c) {
        type_node* t = c->type;
        if (!written_tag(t)) return 0;
        tag_record* tag = t->payload[0].tag;
        static const char* const class_words[] = {"UNIVERSAL ", "APPLICATION ", "", "PRIVATE "};
        int width = 2 + int(std::strlen(tag_reference_text()));
        if (tag->tag_class >= 0 && tag->tag_class <= 3) width += int(std::strlen(class_words[tag->tag_class]));
        value_node* number = tag->number;
        if (number != nullptr && number->name == nullptr && number->payload[0].number != nullptr)
            width += int(std::strlen(num_to_text(number->payload[0].number)));
        else if (number != nullptr)
            width += int(std::strlen(atom(number->name)));
        if ((listing.tag_default == 0 && tag->implicit) || (listing.tag_default != 0 && !tag->implicit))
            width += 9; // " IMPLICIT" or " EXPLICIT"
        return width;
    };
    for (component_record* c : listed) {
        if (c->kind == COMPONENT_COMPONENTS_OF) continue;
        name_width = std::max(name_width, int(std::strlen(atom(c->name))));
        tag_width = std::max(tag_width, tag_text_width(c));
    }
    auto zone_of = [](const component_record* c) {
        if ((c->flags & COMPONENT_AFTER_SECOND_MARKER) != 0) return 2;
        if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) return 1;
        return 0;
    };
    int32_t state = owner != nullptr ? owner->word23.extension_state : 0;
    int last_zone = listed.empty() ? 0 : zone_of(listed.back());
    // A last line "..." for the marker that ends the list (or the implied extension).
    bool closing_marker = (extensibility == EXTENSIBILITY_MARKER && (last_zone == 0 || (last_zone == 1 && state == 2))) ||
                          (extensibility == EXTENSIBILITY_IMPLIED && listing.combined);
    int outer_level = listing.level;
    ++listing.level;
    int name_column = listing.level * 4 + name_width;
    int zone = 0;
    for (size_t i = 0; i < listed.size(); ++i) {
        component_record* c = listed[i];
        int next_zone = zone_of(c);
        if (next_zone > zone) {
            if (zone == 0) {
                listing_newline();
                listing_puts("...,");
            }
            if (next_zone == 2) {
                listing_newline();
                listing_puts("...,");
            }
            zone = next_zone;
        }
        if ((c->flags & COMPONENT_GROUP_FIRST) != 0) {
            listing_newline();
            listing_puts("[[");
        }
        listing_newline();
        if (c->kind == COMPONENT_COMPONENTS_OF) {
            listing_puts("COMPONENTS OF ");
            print_type(c->type);
        } else {
            listing_puts(atom(c->name));
            listing_pad_to(name_column);
            type_node* type = c->type;
            if (tag_width > 0) {
                // The tag text (or nothing) padded to the tag column's width.
                int start = listing.column;
                if (written_tag(type)) {
                    print_tag(type->payload[0].tag);
                    type = type->payload[1].type;
                }
                while (listing.column - start < tag_width)
                    listing_putc(' ');
                listing_flush();
            }
            print_type(type);
            if ((c->flags & COMPONENT_UNIQUE) != 0) listing_puts(" UNIQUE");
            if (c->default_value != nullptr) {
                listing_flush();
                listing_puts("DEFAULT ");
                if (type_node* set = setting_value_set(c->default_value)) {
                    print_value_set_elements(set->payload[0].constraint);
                } else if (c->kind == FIELD_FIXED_TYPE_VALUE_SET || c->kind == FIELD_VARIABLE_TYPE_VALUE_SET) {
                    listing_puts("{");
                    print_value(c->default_value, c->type);
                    listing_puts("}");
                } else {
                    print_value(c->default_value, c->type);
                }
            } else if ((c->flags & COMPONENT_OPTIONAL) != 0) {
                listing_puts(" OPTIONAL");
            }
        }
        bool more = i + 1 < listed.size() || closing_marker;
        if ((c->flags & COMPONENT_GROUP_LAST) != 0) {
            listing_newline();
            listing_puts("]]");
        }
        if (more) listing_puts(",");
    }
    if (closing_marker) {
        listing_newline();
        listing_puts("...");
    }
    listing.level = outer_level;
    listing_newline();
}

void print_oid_value(value_node* value) {
    std::vector<value_node*> arcs;
    for (value_node* v = value; v != nullptr && arcs.size() < 10000; v = v->payload[4].value) {
        arcs.push_back(v);
        if (v->name != nullptr) break; // a leading defined value
    }
    std::reverse(arcs.begin(), arcs.end());
    listing_puts("{");
    for (value_node* arc : arcs) {
        if (arc->name != nullptr) {
            print_reference(arc->name, defining_module(arc));
        } else {
            value_node* number = arc->payload[2].value;
            value_node* relative = arc->payload[3].value;
            if (arc->payload[0].name != nullptr) {
                listing_puts(atom(arc->payload[0].name));
                if (number != nullptr) {
                    listing_puts("(");
                    print_value(number, nullptr);
                    listing_puts(")");
                }
            } else if (number != nullptr) {
                print_value(number, nullptr);
            } else if (relative != nullptr) {
                print_value(relative, nullptr);
            }
        }
        listing_flush();
    }
    listing_puts("}");
}

namespace {

void print_string_value(value_node* value) {
    string_value* string = value->payload[0].string;
    if (string == nullptr) {
        listing_puts("\"\"");
        return;
    }
    switch (string->kind) {
    case STRING_VALUE_PIECES: {
        std::string text;
        for (string_pieces* p = string->first.pieces; p != nullptr; p = p->next)
            if (p->piece != nullptr) text.append(piece_bytes(p->piece), size_t(p->piece->length));
        listing_puts("\"");
        listing_put_cstring(text.c_str());
        listing_puts("\"");
        break;
    }
    case STRING_VALUE_CHARS: {
        // Decoded characters: printable ASCII as written, the rest as a Quadruple list.
        string_chars* chars = string->first.chars;
        int32_t count = chars != nullptr ? chars->count : 0;
        const string_char* c = chars != nullptr ? string_chars_begin(chars) : nullptr;
        bool plain = true;
        for (int32_t i = 0; i < count; ++i)
            if (c[i].group != 0 || c[i].plane != 0 || c[i].row != 0 || c[i].cell < 0x20 || c[i].cell > 0x7E)
                plain = false;
        if (plain) {
            std::string text;
            for (int32_t i = 0; i < count; ++i)
                text += char(c[i].cell);
            listing_puts("\"");
            listing_put_cstring(text.c_str());
            listing_puts("\"");
        } else {
            listing_puts("{");
            for (int32_t i = 0; i < count; ++i) {
                if (i > 0) listing_puts(",");
                listing_flush();
                std::string q = "{" + std::to_string(c[i].group) + ", " + std::to_string(c[i].plane) + ", " +
                                std::to_string(c[i].row) + ", " + std::to_string(c[i].cell) + "}";
                listing_puts(q.c_str());
            }
            listing_puts("}");
        }
        break;
    }
    case STRING_VALUE_LIST: {
        listing_puts("{");
        bool first = true;
        for (string_list_cell* cell = string->first.items; cell != nullptr; cell = cell->next) {
            if (!first) listing_puts(",");
            first = false;
            listing_flush();
            if (cell->kind == STRING_ITEM_TEXT) {
                std::string text;
                for (auto* p = static_cast<string_pieces*>(cell->item); p != nullptr; p = p->next)
                    if (p->piece != nullptr) text.append(piece_bytes(p->piece), size_t(p->piece->length));
                listing_puts("\"");
                listing_put_cstring(text.c_str());
                listing_puts("\"");
            } else {
                print_value(static_cast<value_node*>(cell->item), nullptr);
            }
        }
        listing_puts("}");
        break;
    }
    case STRING_VALUE_QUADRUPLE: {
        const string_char& q = string->first.quadruple;
        std::string text = "{" + std::to_string(q.group) + ", " + std::to_string(q.plane) + ", " +
                           std::to_string(q.row) + ", " + std::to_string(q.cell) + "}";
        listing_puts(text.c_str());
        break;
    }
    case STRING_VALUE_TUPLE: {
        std::string text =
            "{" + std::to_string(string->first.tuple[0]) + ", " + std::to_string(string->first.tuple[1]) + "}";
        listing_puts(text.c_str());
        break;
    }
    default:
        break;
    }
}

void print_real_value(const real_value* real) {
    if (real == nullptr) return;
    switch (real->form) {
    case REAL_NOT_A_NUMBER: listing_puts("NOT-A-NUMBER"); return;
    case REAL_MINUS_INFINITY: listing_puts("MINUS-INFINITY"); return;
    case REAL_MINUS_ZERO: listing_puts("-0"); return;
    case REAL_PLUS_INFINITY: listing_puts("PLUS-INFINITY"); return;
    case REAL_ZERO: listing_puts("0"); return;
    default: break;
    }
    if (real->form == REAL_BASE_10 && real->text != nullptr) {
        listing_puts(real->text);
        return;
    }
    // In a module written in the later syntax the components are named: the unnamed
    // 1990 form would draw the mixed-syntax warning when the listing is compiled again.
    bool named = listing.module != nullptr && listing.module->syntax_recorded != 0 && listing.module->syntax_kind == 1;
    listing_puts("{");
    if (named) listing_puts("mantissa ");
    if (real->mantissa != nullptr) print_num(real->mantissa->payload[0].number);
    listing_puts(", ");
    if (named) listing_puts("base ");
    listing_puts(real->form == REAL_BASE_2 ? "2, " : "10, ");
    if (named) listing_puts("exponent ");
    if (real->exponent != nullptr) print_num(real->exponent->payload[0].number);
    listing_puts("}");
}

// The open type or ANY that governs a value, resolved; none for other governors.
type_node* open_holder(type_node* governor) {
    type_node* holder = resolved_form(governor);
    bool open = holder != nullptr && (holder->form == FORM_OPEN_TYPE || holder->form == FORM_ANY ||
                                      holder->form == FORM_ANY_DEFINED_BY);
    return open ? holder : nullptr;
}

// One of the nodes that the reader makes to hold an open-type value read through a
// reference (its contents in the first payload word).
bool open_type_wrapper(const value_node* value) {
    return value->name == kw_value_reference_from_open_type || value->name == kw_unparsed_reference_from_open_type;
}

void print_bit_octet_text(value_node* value, bool octet) {
    const string_piece* text = nullptr;
    bool binary = false;
    if (octet) {
        text = value->payload[0].text;
        binary = value->payload[1].number32 == 1;
    } else {
        text = value->payload[1].text;
        binary = value->payload[0].number32 == BIT_STRING_BSTRING;
    }
    listing_puts("'");
    if (text != nullptr) listing_puts(std::string(piece_bytes(text), size_t(text->length)).c_str());
    listing_puts(binary ? "'B" : "'H");
}

} // namespace

listing_depth_guard::listing_depth_guard() : too_deep(++print_depth > PRINT_DEPTH_LIMIT) {}

listing_depth_guard::~listing_depth_guard() {
    --print_depth;
}

void print_saved_value_text(const source_position* position) {
    if (!print_source_text(position, END_AFTER_VALUE)) report_error(ERROR_FATAL, 0, 0, "%s", msg::C0440S);
}

void print_value_set_elements(constraint_node* elements) {
    listing_puts("{");
    bool saved = listing.in_value_set;
    listing.in_value_set = true;
    print_constraint(elements, false, " |");
    listing.in_value_set = saved;
    listing_puts("}");
}

void print_field_setting(named_value* setting) {
    if (type_node* set = setting_value_set(setting->value)) {
        print_value_set_elements(set->payload[0].constraint);
        return;
    }
    print_value(setting->value, setting->component->type);
}

value_node* open_type_contents(value_node* value, const type_node* holder) {
    value_node* inner = value->payload[0].value;
    if (inner == nullptr) return value;
    if (open_type_wrapper(value)) return inner;
    type_node* own = resolved_form(value->type);
    return own != nullptr && own->form == holder->form ? inner : value;
}

void print_value(value_node* value, type_node* governor) {
    if (value == nullptr) return;
    listing_depth_guard guard;
    if (guard.too_deep) {
        listing_puts("-- nesting too deep --");
        return;
    }
    if ((value->flags & VALUE_FLAG_DEFERRED) != 0) {
        // Kept as text until its type is defined: copied from the input.
        print_saved_value_text(value->payload[0].position);
        return;
    }
    if (type_node* holder = open_holder(governor != nullptr ? governor : value->type)) {
        // "Type : Value", unless the value is a reference to a value of the open type.
        type_node* own = resolved_form(value->type);
        bool reference = value->name != nullptr && !open_type_wrapper(value) && own != nullptr &&
                         own->form == holder->form;
        if (!reference) {
            value_node* contents = open_type_contents(value, holder);
            if (contents->type != nullptr) print_type(contents->type);
            listing_puts(" :");
            listing_flush();
            print_value(contents, contents->type);
            return;
        }
    }
    if (value->name != nullptr) {
        print_reference(value->name, defining_module(value));
        // A parameterized value reference keeps its actual parameters.
        if (parameterized_value_reference* reference = parameterized_reference_of(value))
            print_actual_parameters(reference->actuals);
        return;
    }
    type_node* type = resolved_form(governor != nullptr ? governor : value->type);
    if (type == nullptr) type = resolved_form(value->type);
    if (type == nullptr) return;
    value_payload* p = value->payload;
    switch (type->form) {
    case FORM_BOOLEAN:
        listing_puts(p[0].boolean != 0 ? "TRUE" : "FALSE");
        break;
    case FORM_INTEGER:
    case FORM_ENUMERATED: {
        // An enumeration is printed by its identifier.
        if (type->form == FORM_ENUMERATED && p[0].number != nullptr) {
            for (named_number_cell* cell = type->payload[0].named_numbers; cell != nullptr; cell = cell->next)
                if (cell->entry != nullptr && cell->entry->payload[0].number != nullptr &&
                    std::strcmp(num_to_text(cell->entry->payload[0].number), num_to_text(p[0].number)) == 0) {
                    listing_puts(atom(cell->entry->name));
                    return;
                }
        }
        print_num(p[0].number);
        break;
    }
    case FORM_NULL:
        listing_puts("NULL");
        break;
    case FORM_REAL:
        print_real_value(p[0].real);
        break;
    case FORM_BIT_STRING:
        if (p[2].value != nullptr) {
            listing_puts("CONTAINING ");
            print_value(p[2].value, p[3].type);
        } else if (p[0].number32 == BIT_STRING_NAMED_BITS) {
            listing_puts("{");
            for (list_cell* cell = p[1].elements; cell != nullptr; cell = cell->next) {
                auto* bit = static_cast<value_node*>(cell->item);
                if (bit != nullptr) listing_puts(atom(bit->name));
                if (cell->next != nullptr) listing_puts(",");
                listing_flush();
            }
            listing_puts("}");
        } else {
            print_bit_octet_text(value, false);
        }
        break;
    case FORM_OCTET_STRING:
        if (p[2].value != nullptr) {
            listing_puts("CONTAINING ");
            print_value(p[2].value, p[3].type);
        } else {
            print_bit_octet_text(value, true);
        }
        break;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CLASS: {
        if (type->form == FORM_CLASS && type->payload[2].syntax != nullptr) {
            // The objects of a class with a defined syntax are read in that syntax only.
            listing_puts("{");
            bool first = true;
            print_defined_syntax_settings(type->payload[2].syntax, p[0].components, first);
            listing_puts("}");
            break;
        }
        // The index setting that the compiler gives objects is not part of the notation.
        std::vector<named_value*> listed;
        for (named_value* n = p[0].components; n != nullptr; n = n->next)
            if (n->component == nullptr || !generated_component(n->component)) listed.push_back(n);
        int width = 0;
        for (named_value* n : listed)
            if (n->component != nullptr) width = std::max(width, int(std::strlen(atom(n->component->name))));
        listing_puts("{");
        ++listing.level;
        int column = listing.level * 4 + width;
        bool any = false;
        for (size_t i = 0; i < listed.size(); ++i) {
            named_value* n = listed[i];
            listing_newline();
            any = true;
            if (n->component != nullptr) {
                listing_puts(atom(n->component->name));
                listing_pad_to(column);
            }
            if (type->form == FORM_CLASS && n->component != nullptr)
                print_field_setting(n);
            else
                print_value(n->value, n->component != nullptr ? n->component->type : nullptr);
            if (i + 1 < listed.size()) listing_puts(",");
        }
        --listing.level;
        if (any) listing_newline();
        listing_puts("}");
        break;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        listing_puts("{");
        for (list_cell* cell = p[0].elements; cell != nullptr; cell = cell->next) {
            // A named element type gives each element value its identifier.
            component_record* element = type->payload[1].component;
            if (element != nullptr && element->name != nullptr) {
                listing_puts(atom(element->name));
                listing_flush();
            }
            print_value(static_cast<value_node*>(cell->item), type->payload[0].type);
            if (cell->next != nullptr) listing_puts(",");
            listing_flush();
        }
        listing_puts("}");
        break;
    case FORM_CHOICE: {
        component_record* alternative = p[1].component;
        listing_puts(atom(alternative != nullptr ? alternative->name : nullptr));
        listing_puts(" :");
        listing_flush();
        print_value(p[0].value, alternative != nullptr ? alternative->type : nullptr);
        break;
    }
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        print_oid_value(value);
        break;
    case FORM_STRING:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        print_string_value(value);
        break;
    case FORM_TYPE_FIELD:
        print_type(p[0].type);
        break;
    default:
        break;
    }
}
