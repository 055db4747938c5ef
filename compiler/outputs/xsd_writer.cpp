// The XML Schema writer: chooses the types and files of the printxsd and printexsd
// phases, names the global types through the schema name registry and writes each schema
// file: the global elements of its PDUs, then the global type definitions they need.
// Extended XER mode (exsd_mode.cpp) changes the namespace lines, attributes and the text
// forms of some types.
#include "compiler/outputs/xsd_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/type_resolution.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/command_line_state.h"
#include "compiler/basic/compile_state.h"
#include "compiler/basic/file_paths.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/basic/range_list.h"
#include "compiler/check/permitted_alphabets.h"
#include "compiler/check/range_lists.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/directives/directive_state.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/lex/comment_collection.h"
#include "compiler/lex/source_lines.h"
#include "compiler/outputs/outputs.h"
#include "compiler/outputs/xml_outputs.h"
#include "compiler/parse/imports_exports.h"

xsd_writer_state xsd;
const char XSD_VYR_NAMESPACE[] = "http://www.vyr.com/XSD";

namespace {

constexpr uint32_t REGISTRY_BUCKETS = 8009;
// Structured types written in place inside one another before the next one is referred to
// by name: bounds the nesting of a schema and the writer's recursion.
constexpr size_t MAX_INLINE_DEPTH = 64;

// Per-phase and per-file state of the writer.
struct writer_lists {
    // Type assignments of every module: the defining node with its name and module.
    std::map<const type_node*, std::pair<const char*, module_record*>> assigned;
    std::map<std::string, std::vector<type_node*>> assigned_by_name;
    std::vector<xsd_type_ref*> records;
    std::vector<std::vector<xsd_name_entry*>> buckets; // name heads: the users of one name
    std::map<const xsd_type_ref*, xsd_name_entry*> user_of;
    std::vector<xsd_name_entry*> users;                // every user, for release
    std::vector<xsd_type_ref*> queue;                  // global definitions still to write
    std::set<const xsd_type_ref*> attribute_pdus;      // PDUs written as global attributes
    std::map<const type_node*, int> generated_numbers; // counter names of this file
    std::map<std::string, int> generated_counters;
    // Structured types whose content is being written (innermost last): a use of one of
    // them inside its own content refers to it by name, so recursive types end.
    std::vector<const type_node*> in_progress;
    std::set<std::string> missing_identifier_warned;
    std::map<const module_record*, std::string> module_files; // files of module-level directives
    std::string defining; // the final name of the global definition being written (for messages)
    int32_t defining_line = 0; // the line of its type
    // The text form that the type whose content is being written takes (its instructions
    // may sit on wrappers above the nodes its content is written from).
    bool forced_text = false;
    bool forced_attribute = false;
};
writer_lists* lists = nullptr;

// ---------------------------------------------------------------------------------------
// Types.

// Whether a type's values are written as text, or the type is an attribute's, in Extended
// XER mode: by its own instructions or by those of the type whose content is written.
bool text_form(type_node* t) {
    return xsd.extended && (exsd_text_flag(t) || (lists != nullptr && lists->forced_text));
}

bool attribute_form(type_node* t) {
    return xsd.extended && (exsd_is_attribute(t) || (lists != nullptr && lists->forced_attribute));
}

bool is_directive_wrapper(const type_node* t) {
    return t->form == FORM_CONSTRAINED && t->payload[0].constraint != nullptr &&
           t->payload[0].constraint->kind == CONSTRAINT_DIRECTIVES && t->payload[0].constraint->next == nullptr;
}

// The node below directive wrappers and tags (tags do not change an XER encoding).
type_node* strip_wrappers(type_node* t) {
    int guard = 0;
    while (t != nullptr && guard++ < 10000) {
        if (is_directive_wrapper(t) || t->form == FORM_TAGGED || t->form == FORM_ENCODING_PREFIXED) {
            type_node* inner = t->form == FORM_ENCODING_PREFIXED ? t->payload[4].type : t->payload[1].type;
            if (inner == nullptr) break;
            t = inner;
        } else {
            break;
        }
    }
    return t;
}

// The type that a reference denotes, or none.
type_node* reference_target(type_node* t) {
    if (t->form == FORM_REFERENCE) return t->payload[1].type;
    return nullptr;
}

bool is_assigned(const type_node* t) {
    return lists != nullptr && lists->assigned.count(t) != 0;
}

bool counter_named_form(int form) {
    return form == FORM_SEQUENCE || form == FORM_SEQUENCE_OF || form == FORM_SET || form == FORM_SET_OF ||
           form == FORM_CHOICE || form == FORM_CLASS_FIELD_TYPE || form == FORM_ENUMERATED ||
           form == FORM_OPEN_TYPE;
}

// The generated schema name of an unnamed type.
std::string generated_name(type_node* t) {
    type_node* u = xsd_ultimate(t);
    if (u == nullptr) return "UNKNOWN";
    // A string holding a contained type is a type of its own: it is counted like a
    // structured type.
    const type_node* counted = xml_contained_type(t) != nullptr ? t : u;
    if (counted == u && !counter_named_form(u->form)) return xml_base_type_name(u, true);
    auto found = lists->generated_numbers.find(counted);
    int number;
    if (found != lists->generated_numbers.end()) {
        number = found->second;
    } else {
        number = ++lists->generated_counters[xml_base_type_name(u, true)];
        lists->generated_numbers[counted] = number;
    }
    return std::string(xml_base_type_name(u, true)) + "_" + std::to_string(number);
}

const char* module_name_of(const module_record* m) {
    return m != nullptr ? module_name_text(m) : "";
}

bool same_module(const module_record* a, const module_record* b) {
    if (a == b) return true;
    if (a == nullptr || b == nullptr) return false;
    return std::strcmp(module_name_of(a), module_name_of(b)) == 0;
}

std::string definition_key(type_node* written, int depth);

// Whether two records name the same type for the registry.
bool records_equivalent(const xsd_type_ref* a, const xsd_type_ref* b) {
    if (a == b || a->written == b->written) return true;
    if (!a->generated_name && !b->generated_name) {
        if (std::strcmp(a->name, b->name) != 0 || !same_module(a->module, b->module)) return false;
        value_node* oid_a = a->module != nullptr ? a->module->oid : nullptr;
        value_node* oid_b = b->module != nullptr ? b->module->oid : nullptr;
        if (oid_a == nullptr || oid_b == nullptr) return oid_a == oid_b;
        return compare_module_oids(oid_a, oid_b, nullptr, nullptr);
    }
    if (a->generated_name && b->generated_name) {
        type_node* ua = xsd_ultimate(a->written);
        type_node* ub = xsd_ultimate(b->written);
        if (ua == nullptr || ub == nullptr || ua->form != ub->form) return false;
        if (counter_named_form(ua->form) && ua != ub) return false;
        if (xml_contained_type(a->written) != nullptr || xml_contained_type(b->written) != nullptr) return false;
        if (xsd.extended && exsd_text_flag(a->written) != exsd_text_flag(b->written)) return false;
        if (xsd.extended && exsd_is_attribute(a->written) != exsd_is_attribute(b->written)) return false;
        // One global type serves both only when their definitions read the same: the
        // facets of their constraints, alphabets and named values decide that.
        return definition_key(a->written, 0) == definition_key(b->written, 0);
    }
    return false;
}

uint32_t registry_hash(const char* name) {
    uint32_t h = 0;
    for (const char* p = name; *p != '\0'; ++p) {
        uint32_t c = uint32_t(int32_t(static_cast<signed char>(*p)));
        h = (c ^ ((h >> 22) ^ (h * 8))) & 0x1FFFFFF;
    }
    return h % REGISTRY_BUCKETS;
}

// Finds or creates the name user of a record.
xsd_name_entry* register_name(xsd_type_ref* record) {
    auto known = lists->user_of.find(record);
    if (known != lists->user_of.end()) return known->second;
    std::vector<xsd_name_entry*>& bucket = lists->buckets[registry_hash(record->name)];
    xsd_name_entry* first = nullptr;
    xsd_name_entry* last = nullptr;
    int count = 0;
    for (xsd_name_entry* head : bucket) {
        if (std::strcmp(head->name, record->name) != 0) continue;
        first = head;
        for (xsd_name_entry* user = head; user != nullptr; user = user->next) {
            if (records_equivalent(user->record, record)) {
                lists->user_of[record] = user;
                return user;
            }
            if (same_module(user->record->module, record->module)) ++count;
            last = user;
        }
        break;
    }
    auto* user = new xsd_name_entry{};
    lists->users.push_back(user);
    user->name = record->name;
    user->record = record;
    if (first == nullptr) {
        bucket.push_back(user);
    } else {
        user->module_qualified = true;
        user->counter = count + (record->module == nullptr ? 1 : 0);
        last->next = user;
        if (!first->used) first->module_qualified = true;
    }
    lists->user_of[record] = user;
    return user;
}

std::string final_name(xsd_name_entry* user) {
    std::string text;
    module_record* module = user->record->module;
    if (user->module_qualified && module != nullptr) {
        text = std::string(module_name_of(module)) + "_" + user->name;
    } else {
        text = user->name;
    }
    if (user->counter != 0) text += "_" + std::to_string(user->counter);
    user->used = true;
    return text;
}

// ---------------------------------------------------------------------------------------
// Output.

void write_indent() {
    for (int i = 0; i < xsd.level / 2; ++i) std::fputc('\t', xsd.out);
    if (xsd.level % 2 != 0) std::fputs("    ", xsd.out);
}

// ASN.1 comments of a type or component as XML comments, one per line.
void write_comments(comment_record* comments) {
    xml_comment_lines(xsd.out, comments, true, false);
}

// ---------------------------------------------------------------------------------------
// Content.

void write_content_of(type_node* written, type_node* naming);
void write_element(const std::string& name, type_node* type, int kind, const xsd_occurs& occurs, int32_t line,
                   bool pdu);
void write_components(type_node* owner, type_node* u, const char* owner_name);
void write_attribute_pass(type_node* u);

std::string occurs_text(const xsd_occurs& o) {
    std::string text;
    char buffer[64];
    if (o.minimum >= 0) {
        std::snprintf(buffer, sizeof buffer, " minOccurs=\"%lld\"", static_cast<long long>(o.minimum));
        text += buffer;
    }
    if (o.maximum == -2) {
        text += " maxOccurs=\"unbounded\"";
    } else if (o.maximum >= 0) {
        std::snprintf(buffer, sizeof buffer, " maxOccurs=\"%lld\"", static_cast<long long>(o.maximum));
        text += buffer;
    }
    if (o.extension) text += " vyr:isExtension=\"true\"";
    if (o.version != 0) {
        std::snprintf(buffer, sizeof buffer, " vyr:versionNumber=\"%d\"", o.version);
        text += buffer;
    }
    return text;
}

bool is_control(uint32_t c) {
    return c < 32 && c != 9 && c != 10 && c != 13;
}

// The alphabet of a character-string type: its permitted alphabet, else that of its
// string type; none for a type without one.
const range_list* type_alphabet(type_node* t) {
    for (type_node* n = t; n != nullptr;) {
        if (n->info != nullptr && n->info->alphabet != nullptr && n->info->alphabet->root != nullptr)
            return n->info->alphabet->root;
        if (n->form == FORM_CONSTRAINED || n->form == FORM_TAGGED) {
            n = n->payload[1].type;
        } else if (n->form == FORM_REFERENCE) {
            n = n->payload[1].type;
        } else {
            break;
        }
    }
    return string_type_alphabet(t);
}

bool alphabet_has_controls(const range_list* a) {
    for (const range_list* r = a; r != nullptr; r = r->next)
        for (uint32_t c = r->low; c <= r->high && c < 32; ++c)
            if (is_control(c)) return true;
    return false;
}

bool alphabet_has_others(const range_list* a) {
    for (const range_list* r = a; r != nullptr; r = r->next) {
        if (r->high >= 32) return true;
        for (uint32_t c = r->low; c <= r->high; ++c)
            if (!is_control(c)) return true;
    }
    return false;
}

// The character class of an alphabet intersected with the XML characters ("" when empty).
std::string alphabet_class(const range_list* alphabet) {
    static const uint32_t xml_ranges[][2] = {{9, 10}, {13, 13}, {0x20, 0xD7FF}, {0xE000, 0xFFFD}, {0x10000, 0x10FFFF}};
    std::vector<std::pair<uint32_t, uint32_t>> cells;
    for (const range_list* r = alphabet; r != nullptr; r = r->next)
        for (const auto& x : xml_ranges) {
            uint32_t low = r->low > x[0] ? r->low : x[0];
            uint32_t high = r->high < x[1] ? r->high : x[1];
            if (low <= high) cells.emplace_back(low, high);
        }
    if (cells.empty()) return "";
    auto one = [](uint32_t c) {
        std::string text = xml_escape_char(c);
        if (text.size() == 1 && std::strchr(".\\?*+{}()[]-^", text[0]) != nullptr) text.insert(0, "\\");
        return text;
    };
    std::string text = "[";
    for (const auto& cell : cells) {
        if (cell.second - cell.first < 4) {
            for (uint32_t c = cell.first; c <= cell.second; ++c) text += one(c);
        } else {
            text += one(cell.first) + "-" + one(cell.second);
        }
    }
    return text + "]";
}

void write_control_choice(const range_list* alphabet) {
    xsd_print(1, "<xsd:sequence minOccurs=\"0\" maxOccurs=\"unbounded\">");
    xsd_print(1, "<xsd:choice>");
    for (uint32_t c = 0; c < 32; ++c) {
        if (xml_control_names[c][0] == '\0') continue;
        if (alphabet != nullptr && !ranges_contain(c, alphabet)) continue;
        write_element(xml_control_names[c], predefined_null, XSD_VALUE_ELEMENT, xsd_occurs{}, 0, false);
    }
    xsd_print(-1, "</xsd:choice>");
    xsd_print(-1, "</xsd:sequence>");
}

bool is_char_string(const type_node* u) {
    return u->form == FORM_STRING && !is_time_type_code(u->payload[0].code);
}

// The root values or sizes of a constrained type (the first record on its chain that has them).
range_cell* constraint_list(type_node* t, bool sizes) {
    for (type_node* n = t; n != nullptr;) {
        if (n->info != nullptr) {
            range_cell* list = sizes ? n->info->root_sizes : n->info->root_values;
            if (list != nullptr && !range_is_marker(list)) return list;
        }
        if (n->form == FORM_CONSTRAINED || n->form == FORM_TAGGED || n->form == FORM_REFERENCE) {
            n = n->payload[1].type;
        } else {
            break;
        }
    }
    return nullptr;
}

// The lower and upper bounds of a list as texts ("" for an unbounded end).
void bounds_text(range_cell* list, std::string* lower, std::string* upper) {
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(list, &low, &high);
    *lower = (low != nullptr && (marks & RANGE_LOWER_MIN) == 0) ? num_to_text(low) : "";
    *upper = (high != nullptr && (marks & RANGE_UPPER_MAX) == 0) ? num_to_text(high) : "";
}

std::string doubled(const std::string& number) {
    if (number.empty()) return "";
    return std::to_string(std::strtoll(number.c_str(), nullptr, 10) * 2);
}

bool has_named_values(type_node* u) {
    return (u->form == FORM_INTEGER || u->form == FORM_BIT_STRING) && u->payload[0].named_numbers != nullptr;
}

void write_restriction_base(type_node* parent, int content_class) {
    std::string base = xsd_reference_name(xsd_record_for(parent));
    if (content_class == 1) {
        xsd_print(0, "<xsd:restriction base=\"%s\"/>", base.c_str());
    } else {
        xsd_print(1, "<xsd:complexContent>");
        xsd_print(0, "<xsd:extension base=\"%s\"/>", base.c_str());
        xsd_print(-1, "</xsd:complexContent>");
    }
}

// The element inside a SEQUENCE OF or SET OF.
void write_list_element(type_node* list) {
    type_node* element = list->payload[0].type;
    if (element == nullptr) return;
    component_record* named = list->payload[1].component;
    type_node* eu = xsd_ultimate(element);
    int category = xml_list_category(element);
    if (category == 4) return;
    if (category == 1 && eu != nullptr && eu->form != FORM_NULL) {
        write_content_of(element, element);
        return;
    }
    std::string name = named != nullptr && named->name != nullptr ? atom_text(named->name)
                                                                  : xsd_element_name(element);
    write_element(name, element, XSD_COMPONENT_ELEMENT, xsd_occurs{}, list->line, false);
}

// The sequence of the elements of a SEQUENCE OF or SET OF (`list`, its ultimate type).
void write_list_sequence(type_node* list, const char* minimum, const char* maximum) {
    lists->in_progress.push_back(list);
    xsd_print(1, "<xsd:sequence minOccurs=\"%s\" maxOccurs=\"%s\">", minimum, maximum);
    write_list_element(list);
    xsd_print(-1, "</xsd:sequence>");
    lists->in_progress.pop_back();
}

// ---------------------------------------------------------------------------------------
// Object-set choices.

// Forms whose compiler-made types stand for one another in an object-set choice: the
// element of the first one is written.
bool simple_group_form(const type_node* u) {
    switch (u->form) {
    case FORM_NULL:
    case FORM_REAL:
    case FORM_BOOLEAN:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return true;
    case FORM_STRING:
        return is_time_type_code(u->payload[0].code);
    default:
        return false;
    }
}

// The names of the elements directly inside a structured type's content: its components'
// names, or the element name of a list's items.
std::vector<std::string> field_names(type_node* u) {
    std::vector<std::string> names;
    if (u->form == FORM_SEQUENCE_OF || u->form == FORM_SET_OF) {
        type_node* item = u->payload[0].type;
        component_record* named = u->payload[1].component;
        if (item != nullptr && xml_list_category(item) != 4)
            names.push_back(named != nullptr && named->name != nullptr ? atom_text(named->name)
                                                                        : xsd_element_name(item));
        return names;
    }
    for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
        if (c->type == nullptr || xml_component_skipped(c)) continue;
        std::string replacement = xsd.extended ? exsd_replacement_name(c->type) : "";
        names.push_back(replacement.empty() ? atom_text(c->name) : replacement);
    }
    return names;
}

// Whether two types of a group have an element name in common.
bool fields_clash(const std::vector<type_node*>& group) {
    std::set<std::string> seen;
    for (type_node* t : group) {
        std::vector<std::string> names = field_names(xsd_ultimate(t));
        std::set<std::string> own(names.begin(), names.end());
        for (const std::string& n : own)
            if (!seen.insert(n).second) return true;
    }
    return false;
}

// The start tag of a group element: the element and its anonymous complex type.
void open_group_element(const std::string& name, type_node* first, const char* occurs, bool mixed) {
    std::string form = xsd.extended ? exsd_form_attribute(first, XSD_GLOBAL_ELEMENT, name.c_str(), first->line, false)
                                    : "";
    xsd_print(1, "<xsd:element name=\"%s\"%s%s>", name.c_str(), occurs, form.c_str());
    xsd_print(1, "<xsd:complexType%s>", mixed ? " mixed=\"true\"" : "");
}

void close_group_element() {
    xsd_print(-1, "</xsd:complexType>");
    xsd_print(-1, "</xsd:element>");
}

// A group element that takes any content: a group whose types cannot be told apart.
void write_wildcard_group(const std::string& name, type_node* first) {
    open_group_element(name, first, " minOccurs=\"0\"", false);
    xsd_print(1, "<xsd:choice>");
    xsd_print(0, "<xsd:any processContents=\"lax\"/>");
    xsd_print(-1, "</xsd:choice>");
    close_group_element();
}

// An element whose simple type is the union of the simple types of the types.
void write_union_element(const std::string& name, const std::vector<type_node*>& types, int32_t line) {
    std::string members;
    std::set<std::string> seen;
    for (type_node* t : types) {
        std::string member = xsd_reference_name(xsd_record_for(t));
        if (seen.insert(member).second) members += (members.empty() ? "" : " ") + member;
    }
    std::string form = xsd.extended ? exsd_form_attribute(types.front(), XSD_COMPONENT_ELEMENT, name.c_str(), line,
                                                          false)
                                    : "";
    xsd_print(1, "<xsd:element name=\"%s\"%s>", name.c_str(), form.c_str());
    xsd_print(1, "<xsd:simpleType>");
    xsd_print(0, "<xsd:union memberTypes=\"%s\"/>", members.c_str());
    xsd_print(-1, "</xsd:simpleType>");
    xsd_print(-1, "</xsd:element>");
}

bool all_simple(const std::vector<type_node*>& types) {
    for (type_node* t : types)
        if (xsd_content_class(t) != 1) return false;
    return true;
}

// The text of the object set and definition in C1002W and C1003W.
struct set_context {
    const char* set_name;
    const char* definition;
    int32_t line;
};

// A group of compiler-made CHOICE types: one element whose choice merges their
// alternatives by name. Alternatives of one name that are all simple become the union of
// their types; any other clash makes the whole element a wildcard (C1002W), since the
// choice could not tell them apart.
void write_choice_group(const std::string& name, const std::vector<type_node*>& group, const set_context& where) {
    std::vector<std::pair<std::string, std::vector<component_record*>>> merged;
    for (type_node* t : group) {
        type_node* u = xsd_ultimate(t);
        for (component_record* c = xml_components(u); c != nullptr; c = c->next) {
            if (c->type == nullptr || xml_component_skipped(c)) continue;
            std::string replacement = xsd.extended ? exsd_replacement_name(c->type) : "";
            std::string alternative = replacement.empty() ? atom_text(c->name) : replacement;
            auto at = std::find_if(merged.begin(), merged.end(),
                                   [&](const auto& entry) { return entry.first == alternative; });
            if (at == merged.end()) {
                merged.emplace_back(alternative, std::vector<component_record*>{c});
            } else {
                at->second.push_back(c);
            }
        }
    }
    for (const auto& entry : merged) {
        if (entry.second.size() < 2) continue;
        for (component_record* c : entry.second) {
            if (xsd_content_class(c->type) == 1) continue;
            report_warning(0, where.line, msg::C1002W, where.set_name, where.definition, local_line(where.line),
                           entry.first.c_str());
            write_wildcard_group(name, group.front());
            return;
        }
    }
    open_group_element(name, group.front(), " minOccurs=\"0\"", false);
    xsd_print(1, "<xsd:choice>");
    for (const auto& entry : merged) {
        component_record* first = entry.second.front();
        if (entry.second.size() == 1) {
            write_element(entry.first, first->type, XSD_COMPONENT_ELEMENT, xsd_occurs{}, first->line, false);
            continue;
        }
        std::vector<type_node*> types;
        for (component_record* c : entry.second) types.push_back(c->type);
        write_union_element(entry.first, types, first->line);
    }
    xsd_print(-1, "</xsd:choice>");
    close_group_element();
}

// One element for a group of compiler-made types of one element name.
void write_type_group(const std::string& name, const std::vector<type_node*>& group, const set_context& where) {
    type_node* first = group.front();
    type_node* u = xsd_ultimate(first);
    bool simple = group.size() == 1 || simple_group_form(u);
    bool same_form = true;
    for (type_node* t : group) same_form = same_form && xsd_ultimate(t)->form == u->form;
    if (simple || !same_form) {
        if (simple) {
            write_element(name, first, XSD_GLOBAL_ELEMENT, xsd_occurs{}, first->line, false);
        } else {
            write_wildcard_group(name, first);
        }
        return;
    }
    switch (u->form) {
    case FORM_SET:
        write_wildcard_group(name, first);
        return;
    case FORM_CHOICE:
        write_choice_group(name, group, where);
        return;
    case FORM_SEQUENCE:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        if (fields_clash(group)) {
            report_warning(0, where.line, msg::C1003W, where.set_name, where.definition, local_line(where.line),
                           xml_base_type_name(u, false), name.c_str());
            write_wildcard_group(name, first);
            return;
        }
        // Field names that differ tell the types apart: a choice of their contents.
        open_group_element(name, first, "", false);
        xsd_print(1, "<xsd:choice>");
        for (type_node* t : group) write_content_of(t, t);
        xsd_print(-1, "</xsd:choice>");
        close_group_element();
        return;
    default:
        break;
    }
    if (all_simple(group)) {
        write_union_element(name, group, first->line);
        return;
    }
    // Other contents (value elements, control characters, open types) cannot be told
    // apart inside one choice: the element takes any content.
    write_wildcard_group(name, first);
}

// The choice of the types that an open type's object set gives its field: an element of
// each named type's name, one element per group of compiler-made types of one element
// name, a wildcard for a set without types.
void write_object_set_choice(const xml_object_set_types& set, type_node* constrained) {
    xsd_print(1, "<xsd:choice>");
    if (set.types.empty()) xsd_print(0, "<xsd:any processContents=\"lax\"/>");
    // The compiler-made types grouped by element name; each group is written where its
    // first type stands in the set.
    std::map<std::string, std::vector<type_node*>> groups;
    for (type_node* type : set.types)
        if (xsd_schema_name(type) == nullptr) groups[xsd_element_name(type)].push_back(type);
    (void)constrained;
    set_context where{set.set_name.c_str(), lists->defining.c_str(), lists->defining_line};
    std::set<std::string> names;
    for (type_node* type : set.types) {
        std::string name = xsd_element_name(type);
        if (!names.insert(name).second) continue;
        if (xsd_schema_name(type) != nullptr) {
            write_element(name, type, XSD_GLOBAL_ELEMENT, xsd_occurs{}, type->line, false);
        } else {
            write_type_group(name, groups[name], where);
        }
    }
    xsd_print(-1, "</xsd:choice>");
}

// Content of a constrained form of a type.
std::vector<std::string> named_value_names(type_node* u);
void write_enumeration(const std::vector<std::string>& names);

// The names of a type's named numbers (INTEGER) or a list of its bit names (BIT STRING)
// as the first member of a union; the second member follows in a simple type of its own.
void open_named_value_union(type_node* u) {
    xsd_print(1, "<xsd:union>");
    xsd_print(1, "<xsd:simpleType>");
    if (u->form == FORM_BIT_STRING) {
        xsd_print(1, "<xsd:list>");
        xsd_print(1, "<xsd:simpleType>");
        write_enumeration(named_value_names(u));
        xsd_print(-1, "</xsd:simpleType>");
        xsd_print(-1, "</xsd:list>");
    } else {
        write_enumeration(named_value_names(u));
    }
    xsd_print(-1, "</xsd:simpleType>");
    xsd_print(1, "<xsd:simpleType>");
}

void close_named_value_union() {
    xsd_print(-1, "</xsd:simpleType>");
    xsd_print(-1, "</xsd:union>");
}

// The type below the chain of constrained and tagged wrappers that starts at `t`: the
// constraints of the whole chain apply at once, and this is the type they restrict.
type_node* derived_parent(type_node* t) {
    type_node* parent = t->payload[1].type;
    for (int guard = 0; guard < 10000 && parent != nullptr &&
                        (parent->form == FORM_CONSTRAINED || parent->form == FORM_TAGGED) &&
                        parent->payload[1].type != nullptr;
         ++guard)
        parent = parent->payload[1].type;
    return parent;
}

// Whether a wrapper of the chain from `t` down to `parent` carries a permitted alphabet.
bool chain_has_alphabet(type_node* t, const type_node* parent) {
    for (type_node* n = t; n != nullptr && n != parent; n = n->payload[1].type) {
        if (n->info != nullptr && n->info->alphabet != nullptr) return true;
        if (n->form != FORM_CONSTRAINED && n->form != FORM_TAGGED) break;
    }
    return false;
}

void write_derived(type_node* t) {
    type_node* parent = t->payload[1].type;
    type_node* u = xsd_ultimate(t);
    if (parent == nullptr || u == nullptr) return;
    if (u->form == FORM_CLASS_FIELD_TYPE || u->form == FORM_OPEN_TYPE) {
        xml_object_set_types set = xml_collect_object_set_types(t);
        if (set.has_table) {
            write_object_set_choice(set, t);
            return;
        }
    }
    // A string holding a contained type (CONTAINING without ENCODED BY): the contained
    // value's element.
    if (u->form == FORM_BIT_STRING || u->form == FORM_OCTET_STRING) {
        if (type_node* contained = xml_contained_type(t)) {
            xsd_print(1, "<xsd:sequence>");
            write_element(xsd_element_name(contained), contained, XSD_COMPONENT_ELEMENT, xsd_occurs{}, t->line, false);
            xsd_print(-1, "</xsd:sequence>");
            return;
        }
    }
    parent = derived_parent(t);
    int content_class = xsd_content_class(t);
    switch (u->form) {
    case FORM_INTEGER: {
        if (xsd.extended && content_class != 1) break;
        range_cell* values = constraint_list(t, false);
        // Named numbers written as text: the names, or a number within the facets.
        bool names = xsd.extended && has_named_values(u);
        if (values == nullptr) {
            xsd_print(0, "<xsd:restriction base=\"%s\"/>", xsd_reference_name(xsd_record_for(parent)).c_str());
            return;
        }
        // With names the parent is itself a union of numbers and names, which takes no
        // range facets: the numbers are restricted from xsd:integer.
        std::string base = names ? "xsd:integer" : xsd_reference_name(xsd_record_for(parent));
        if (names) open_named_value_union(u);
        std::string lower, upper;
        bounds_text(values, &lower, &upper);
        xsd_print(1, "<xsd:restriction base=\"%s\">", base.c_str());
        if (!lower.empty()) xsd_print(0, "<xsd:minInclusive value=\"%s\"/>", lower.c_str());
        if (!upper.empty()) xsd_print(0, "<xsd:maxInclusive value=\"%s\"/>", upper.c_str());
        xsd_print(-1, "</xsd:restriction>");
        if (names) close_named_value_union();
        return;
    }
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING: {
        range_cell* sizes = constraint_list(t, true);
        if (sizes == nullptr || content_class != 1) break;
        bool names = xsd.extended && u->form == FORM_BIT_STRING && has_named_values(u) && text_form(t) &&
                     !attribute_form(t);
        std::string lower, upper;
        bounds_text(sizes, &lower, &upper);
        std::string base = xsd_reference_name(xsd_record_for(parent));
        if (names) open_named_value_union(u);
        xsd_print(1, "<xsd:restriction base=\"%s\">", base.c_str());
        if (u->form == FORM_BIT_STRING) {
            xsd_print(0, "<xsd:pattern value=\"( *(0|1) *){%s,%s}\"/>", lower.empty() ? "0" : lower.c_str(),
                      upper.c_str());
        } else {
            xsd_print(0, "<xsd:pattern value=\"( *([0-9]|[A-F]|[a-f]) *){%s,%s}\"/>",
                      lower.empty() ? "0" : doubled(lower).c_str(), doubled(upper).c_str());
        }
        xsd_print(-1, "</xsd:restriction>");
        if (names) close_named_value_union();
        return;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF: {
        range_cell* sizes = constraint_list(t, true);
        if (sizes == nullptr) break;
        std::string lower, upper;
        bounds_text(sizes, &lower, &upper);
        write_list_sequence(u, lower.empty() ? "0" : lower.c_str(), upper.empty() ? "unbounded" : upper.c_str());
        return;
    }
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OBJECT_IDENTIFIER:
        write_restriction_base(parent, content_class);
        return;
    case FORM_STRING: {
        if (!is_char_string(u)) {
            write_restriction_base(parent, 1);
            return;
        }
        bool has_alphabet = chain_has_alphabet(t, parent);
        range_cell* sizes = constraint_list(t, true);
        if (!has_alphabet && sizes == nullptr) break;
        const range_list* alphabet = type_alphabet(t);
        const range_list* parent_alphabet = type_alphabet(parent);
        bool same_alphabet = ranges_equal(alphabet, parent_alphabet);
        std::string base = xsd_reference_name(xsd_record_for(parent));
        if (content_class == 1) {
            if (xsd_content_class(parent) != 1) base = "xsd:string";
            if (sizes == nullptr && same_alphabet) {
                xsd_print(0, "<xsd:restriction base=\"%s\"/>", base.c_str());
                return;
            }
            std::string cls = alphabet_class(alphabet);
            xsd_print(1, "<xsd:restriction base=\"%s\">", base.c_str());
            if (cls.empty()) {
                xsd_print(0, "<xsd:pattern value=\"\"/>");
            } else if (sizes != nullptr) {
                std::string lower, upper;
                bounds_text(sizes, &lower, &upper);
                xsd_print(0, "<xsd:pattern value=\"%s{%s,%s}\"/>", cls.c_str(), lower.empty() ? "0" : lower.c_str(),
                          upper.c_str());
            } else {
                xsd_print(0, "<xsd:pattern value=\"%s*\"/>", cls.c_str());
            }
            xsd_print(-1, "</xsd:restriction>");
            return;
        }
        xsd_print(1, "<xsd:complexContent%s>", content_class == 3 ? " mixed=\"true\"" : "");
        if (same_alphabet) {
            xsd_print(0, "<xsd:extension base=\"%s\"/>", base.c_str());
        } else {
            xsd_print(1, "<xsd:restriction base=\"%s\">", base.c_str());
            write_control_choice(alphabet);
            xsd_print(-1, "</xsd:restriction>");
        }
        xsd_print(-1, "</xsd:complexContent>");
        return;
    }
    case FORM_TIME:
        write_restriction_base(parent, 1);
        return;
    default:
        break;
    }
    write_content_of(parent, parent);
}

void write_pattern_restriction(const char* pattern, bool collapse) {
    xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
    if (collapse) xsd_print(0, "<xsd:whiteSpace value=\"collapse\"/>");
    xsd_print(0, "<xsd:pattern value=\"%s\"/>", pattern);
    xsd_print(-1, "</xsd:restriction>");
}

const char BIT_PATTERN[] = "( *(1|0) *)*";
const char OCTET_PATTERN[] = "( *([0-9]|[A-F]|[a-f]) *)*";

// Names of the named numbers, bits or enumerations of a type.
std::vector<std::string> named_value_names(type_node* u) {
    std::vector<std::string> names;
    for (named_number_cell* cell = u->payload[0].named_numbers; cell != nullptr; cell = cell->next) {
        if (cell->entry == nullptr || cell->entry->name == nullptr) continue;
        const char* name = atom_text(cell->entry->name);
        if (std::strcmp(name, "vyr-unknown-enumerator") == 0) continue;
        names.emplace_back(name);
    }
    return names;
}

// A restriction of xsd:string to the names.
void write_enumeration(const std::vector<std::string>& names) {
    xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
    for (const std::string& n : names) xsd_print(0, "<xsd:enumeration value=\"%s\"/>", n.c_str());
    xsd_print(-1, "</xsd:restriction>");
}

// A group (`open` is its start tag's text after "xsd:") of one empty value element per name.
void write_value_elements(const char* open, const char* group, const std::vector<std::string>& names) {
    xsd_print(1, "<xsd:%s>", open);
    for (const std::string& n : names) write_element(n, predefined_null, XSD_VALUE_ELEMENT, xsd_occurs{}, 0, false);
    xsd_print(-1, "</xsd:%s>", group);
}

void write_by_form(type_node* t, type_node* u, type_node* naming) {
    bool text = text_form(t);
    switch (u->form) {
    case FORM_BOOLEAN:
        if (text) {
            xsd_print(0, "<xsd:restriction base=\"xsd:boolean\"/>");
            return;
        }
        write_value_elements("choice", "choice", {"true", "false"});
        return;
    case FORM_INTEGER:
        if (xsd.extended && has_named_values(u)) {
            std::vector<std::string> names = named_value_names(u);
            if (text || attribute_form(t)) {
                xsd_print(1, "<xsd:union>");
                xsd_print(1, "<xsd:simpleType>");
                xsd_print(0, "<xsd:restriction base=\"xsd:integer\"/>");
                xsd_print(-1, "</xsd:simpleType>");
                xsd_print(1, "<xsd:simpleType>");
                write_enumeration(names);
                xsd_print(-1, "</xsd:simpleType>");
                xsd_print(-1, "</xsd:union>");
            } else {
                write_value_elements("choice minOccurs=\"0\"", "choice", names);
            }
            return;
        }
        xsd_print(0, "<xsd:restriction base=\"xsd:integer\"/>");
        return;
    case FORM_BIT_STRING:
        if (xsd.extended && has_named_values(u) && !attribute_form(t)) {
            std::vector<std::string> names = named_value_names(u);
            if (text) {
                xsd_print(1, "<xsd:union>");
                xsd_print(1, "<xsd:simpleType>");
                write_pattern_restriction(BIT_PATTERN, true);
                xsd_print(-1, "</xsd:simpleType>");
                xsd_print(1, "<xsd:simpleType>");
                xsd_print(1, "<xsd:list>");
                xsd_print(1, "<xsd:simpleType>");
                write_enumeration(names);
                xsd_print(-1, "</xsd:simpleType>");
                xsd_print(-1, "</xsd:list>");
                xsd_print(-1, "</xsd:simpleType>");
                xsd_print(-1, "</xsd:union>");
            } else {
                write_value_elements("sequence minOccurs=\"0\"", "sequence", names);
            }
            return;
        }
        write_pattern_restriction(BIT_PATTERN, true);
        return;
    case FORM_OCTET_STRING:
        write_pattern_restriction(OCTET_PATTERN, true);
        return;
    case FORM_NULL:
        xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
        xsd_print(0, "<xsd:length value=\"0\"/>");
        xsd_print(-1, "</xsd:restriction>");
        return;
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE: {
        const char* group = u->form == FORM_SEQUENCE ? "sequence" : u->form == FORM_SET ? "all" : "choice";
        xsd_print(1, "<xsd:%s>", group);
        lists->in_progress.push_back(u);
        const char* schema_name = xsd_schema_name(naming);
        std::string owner_name = schema_name != nullptr ? schema_name : "Unknown_type";
        write_components(t, u, owner_name.c_str());
        lists->in_progress.pop_back();
        xsd_print(-1, "</xsd:%s>", group);
        write_attribute_pass(u);
        return;
    }
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        write_list_sequence(u, "0", "unbounded");
        return;
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_OPEN_TYPE:
    case FORM_EXTERNAL:
    case FORM_INSTANCE_OF:
        xsd_print(1, "<xsd:choice>");
        xsd_print(0, "<xsd:any processContents=\"lax\"/>");
        xsd_print(-1, "</xsd:choice>");
        return;
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
        xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
        xsd_print(0, "<xsd:pattern value=\"( *([a-z]|[0-9]|\\{|\\}|\\.)* *)\"/>");
        xsd_print(-1, "</xsd:restriction>");
        return;
    case FORM_ENUMERATED: {
        std::vector<std::string> names = named_value_names(u);
        if (text) {
            write_enumeration(names);
            return;
        }
        write_value_elements("choice", "choice", names);
        return;
    }
    case FORM_REAL:
        if (text) {
            xsd_print(0, "<xsd:restriction base=\"xsd:double\"/>");
            return;
        }
        write_value_elements("choice minOccurs=\"0\"", "choice", {"PLUS-INFINITY", "MINUS-INFINITY", "NOT-A-NUMBER"});
        return;
    case FORM_USEFUL_TIME:
        write_pattern_restriction(u->payload[0].code == 23
                                      ? "( *[0-9]{6}([0-9]{4}|[0-9]{6})(Z|([\\+\\-][0-9]{4})) *)"
                                      : "( *([0-9]{8}([0-9]{2})?([0-9]{2})?([0-9]{2})?(\\.[0-9]+)?((Z)|([\\+\\-][0-9]{4}))?) *)",
                                  true);
        return;
    case FORM_TIME:
    case FORM_STRING: {
        uint16_t code = u->payload[0].code;
        if (is_time_type_code(code) || u->form == FORM_TIME) {
            const char* pattern = nullptr;
            switch (code) {
            case 14: pattern = "( *[0-9\\+\\-:.,/CDHMRPSTWYZ]+ *)"; break;
            case 31: pattern = "( *[0-9]{4}(-[0-9]{2}){2} *)"; break;
            case 32: pattern = "( *([0-9]{2}:){2}[0-9]{2} *)"; break;
            case 33: pattern = "( *[0-9]{4}(-[0-9]{2}){2}T([0-9]{2}:){2}[0-9]{2} *)"; break;
            case 34:
                pattern = "( *P(([0-9]+([.,][0-9]+)?[CDMWY]){1,5}(T([0-9]+([.,][0-9]+)?[HMS]){1,3})?|"
                          "(T([0-9]+([.,][0-9]+)?[HMS]){1,3})) *)";
                break;
            default: break;
            }
            if (pattern != nullptr) {
                write_pattern_restriction(pattern, true);
            } else {
                xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
                xsd_print(0, "<xsd:whiteSpace value=\"collapse\"/>");
                xsd_print(-1, "</xsd:restriction>");
            }
            return;
        }
        int content_class = xsd_content_class(t);
        if (content_class == 1) {
            std::string cls = alphabet_class(type_alphabet(t));
            xsd_print(1, "<xsd:restriction base=\"xsd:string\">");
            xsd_print(0, "<xsd:pattern value=\"%s*\"/>", cls.c_str());
            xsd_print(-1, "</xsd:restriction>");
        } else {
            write_control_choice(type_alphabet(t));
        }
        return;
    }
    default:
        xsd_print(1, "<xsd:choice>");
        xsd_print(0, "<xsd:any processContents=\"lax\"/>");
        xsd_print(-1, "</xsd:choice>");
        return;
    }
}

// The definition of the first type reference on the chain from `t` whose name is a type
// assignment's other than `own`; none when the chain names no other defined type.
type_node* referenced_definition(type_node* t, const char* own) {
    if (own == nullptr) return nullptr;
    for (int guard = 0; t != nullptr && t->form == FORM_REFERENCE && guard < 10000; ++guard) {
        const char* name = atom_text(t->payload[0].name);
        if (std::strcmp(name, own) != 0) {
            auto found = lists->assigned_by_name.find(name);
            if (found != lists->assigned_by_name.end()) {
                // The definition of that name in the module of the reference, else any.
                for (type_node* d : found->second)
                    if (lists->assigned[d].second == t->module) return d;
                return found->second.front();
            }
        }
        t = t->payload[1].type;
    }
    return nullptr;
}

// The content of a type: what stands inside its complexType or simpleType.
void write_content_of(type_node* written, type_node* naming) {
    type_node* t = strip_wrappers(written);
    if (t == nullptr) return;
    if (t->form == FORM_CONSTRAINED) {
        type_node* u = xsd_ultimate(t);
        if (u != nullptr && u->form != FORM_ANY) {
            write_derived(t);
            return;
        }
    }
    type_node* target = reference_target(t);
    if (target != nullptr) {
        // A reference to another named type: the content derives from that type.
        const char* own = xsd_schema_name(naming);
        type_node* named = referenced_definition(t, own);
        if (named != nullptr) {
            write_restriction_base(named, xsd_content_class(t));
            return;
        }
        write_content_of(target, naming);
        return;
    }
    if (t->form == FORM_VALUE_SET && t->payload[1].type != nullptr) {
        write_content_of(t->payload[1].type, naming);
        return;
    }
    type_node* u = xsd_ultimate(t);
    if (u == nullptr) return;
    write_by_form(written, u, naming);
}

bool component_is_attribute(const component_record* c) {
    return xsd.extended && c->type != nullptr && exsd_is_attribute(c->type);
}

bool skipped_component(const component_record* c) {
    return c->type == nullptr || xml_component_skipped(c);
}

component_record* components_of(type_node* u) {
    return xml_components(u);
}

void write_components(type_node* owner, type_node* u, const char* owner_name) {
    (void)owner;
    bool extensible = u->payload[2].number != EXTENSIBILITY_NONE;
    enum { MODE_NONE, MODE_WILDCARD, MODE_VERSION } mode = MODE_NONE;
    if (extensible && options.extensibility_mode != EXTENSIBILITY_NOT_SET) {
        if (u->form == FORM_SET) {
            report_warning(0, u->line,
                           msg::C1275W,
                           owner_name);
        } else if (options.extensibility_mode == EXTENSIBILITY_WILDCARD) {
            mode = MODE_WILDCARD;
        } else if (u->form == FORM_CHOICE) {
            report_warning(0, u->line,
                           msg::C1273W,
                           owner_name);
            mode = MODE_WILDCARD;
        } else {
            bool root_after = false;
            bool seen_addition = false;
            for (component_record* c = components_of(u); c != nullptr; c = c->next) {
                if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) {
                    seen_addition = true;
                } else if (seen_addition) {
                    root_after = true;
                }
            }
            if (root_after) {
                report_warning(0, u->line,
                               msg::C1274W,
                               owner_name);
                mode = MODE_WILDCARD;
            } else {
                mode = MODE_VERSION;
            }
        }
    }
    int running_version = 1;
    int last_group_version = 0;
    for (component_record* c = components_of(u); c != nullptr; c = c->next) {
        if (skipped_component(c)) continue;
        if (u->form != FORM_CHOICE && component_is_attribute(c)) continue;
        bool addition = (c->flags & COMPONENT_EXTENSION_ADDITION) != 0;
        if (addition && mode == MODE_WILDCARD) {
            xsd_print(0, "<xsd:any namespace=\"##other\" processContents=\"lax\" minOccurs=\"0\" "
                         "maxOccurs=\"unbounded\"/>");
            mode = MODE_NONE;
        }
        write_comments(c->comments);
        std::string name;
        if (c->name != nullptr) {
            name = atom_text(c->name);
        } else {
            continue;
        }
        if (xsd.extended) {
            std::string replacement = exsd_replacement_name(c->type);
            if (!replacement.empty()) name = replacement;
        }
        xsd_occurs occurs;
        bool optional = (c->flags & COMPONENT_OPTIONAL) != 0 || c->default_value != nullptr;
        if (optional) occurs.minimum = 0;
        if (u->form == FORM_SET) {
            if (!optional) occurs.minimum = 1;
            occurs.maximum = 1;
        }
        if (addition) {
            if (mode == MODE_VERSION) {
                int version;
                if (c->version > 0) {
                    version = c->version;
                } else if ((c->flags & COMPONENT_GROUP_FIRST) != 0 || last_group_version == 0 ||
                           (c->flags & COMPONENT_GROUP_LAST) == 0) {
                    version = ++running_version;
                } else {
                    version = running_version;
                }
                last_group_version = version;
                if (version == 2) {
                    occurs.extension = true;
                    occurs.minimum = 0;
                } else {
                    occurs.version = version;
                }
            } else {
                occurs.minimum = 0;
            }
        }
        write_element(name, c->type, XSD_COMPONENT_ELEMENT, occurs, c->line, false);
    }
    if (mode == MODE_WILDCARD)
        xsd_print(0, "<xsd:any namespace=\"##other\" processContents=\"lax\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>");
}

// The attribute pass of an Extended XER SEQUENCE or SET.
void write_attribute_pass(type_node* u) {
    if (!xsd.extended || (u->form != FORM_SEQUENCE && u->form != FORM_SET)) return;
    for (component_record* c = components_of(u); c != nullptr; c = c->next) {
        if (skipped_component(c) || c->name == nullptr || !component_is_attribute(c)) continue;
        write_comments(c->comments);
        exsd_write_attribute(c);
    }
}

bool is_extensible_vyr_sequence(type_node* t) {
    if (options.extensibility_mode != EXTENSIBILITY_VYR) return false;
    type_node* u = strip_wrappers(t);
    while (u != nullptr && u->form == FORM_REFERENCE && u->payload[1].type != nullptr) u = strip_wrappers(u->payload[1].type);
    if (u == nullptr || u->form != FORM_SEQUENCE || u->payload[2].number == EXTENSIBILITY_NONE) return false;
    bool seen_addition = false;
    for (component_record* c = components_of(u); c != nullptr; c = c->next) {
        if ((c->flags & COMPONENT_EXTENSION_ADDITION) != 0) {
            seen_addition = true;
        } else if (seen_addition) {
            return false;
        }
    }
    return true;
}

// Inline forms of an element's type: 0 by reference, 1 complex type in place, 2 a
// constrained type in place, 3 a named-value type in place.
int inline_form(type_node* t) {
    type_node* s = strip_wrappers(t);
    if (s == nullptr) return 0;
    switch (s->form) {
    case FORM_SEQUENCE:
    case FORM_SET:
    case FORM_CHOICE:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
    case FORM_CLASS_FIELD_TYPE:
        return 1;
    case FORM_OPEN_TYPE:
        return 1;
    case FORM_CONSTRAINED:
        return 2;
    case FORM_ENUMERATED:
        return 3;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
        return has_named_values(s) && xsd_content_class(s) != 1 ? 3 : 0;
    default:
        return 0;
    }
}

// While the content of a type of a single value (not a structure) is written, the text
// form of that type holds for the nodes below it.
class leaf_form_scope {
public:
    explicit leaf_form_scope(type_node* t) : text_(lists->forced_text), attribute_(lists->forced_attribute) {
        type_node* u = xsd_ultimate(t);
        int form = u != nullptr ? u->form : -1;
        if (form == FORM_BOOLEAN || form == FORM_INTEGER || form == FORM_BIT_STRING || form == FORM_ENUMERATED ||
            form == FORM_REAL || form == FORM_STRING) {
            lists->forced_text = text_form(t);
            lists->forced_attribute = attribute_form(t);
        } else {
            lists->forced_text = false;
            lists->forced_attribute = false;
        }
    }
    ~leaf_form_scope() {
        lists->forced_text = text_;
        lists->forced_attribute = attribute_;
    }
    leaf_form_scope(const leaf_form_scope&) = delete;
    leaf_form_scope& operator=(const leaf_form_scope&) = delete;

private:
    bool text_;
    bool attribute_;
};

// Writes the content of an inline type with the wrapper of its class.
void write_inline_type(type_node* t) {
    leaf_form_scope form(t);
    int content_class = xsd_content_class(t);
    const char* kind = content_class == 1 ? "simple" : "complex";
    xsd_print(1, "<xsd:%sType%s%s>", kind, content_class == 3 ? " mixed=\"true\"" : "",
              is_extensible_vyr_sequence(t) ? " vyr:isExtensible=\"true\"" : "");
    write_content_of(t, t);
    xsd_print(-1, "</xsd:%sType>", kind);
}

void write_element(const std::string& name, type_node* type, int kind, const xsd_occurs& occurs, int32_t line,
                   bool pdu) {
    std::string attributes = occurs_text(occurs);
    if (xsd.extended) {
        attributes += exsd_form_attribute(type, kind, name.c_str(), line, pdu);
        if (kind != XSD_VALUE_ELEMENT) exsd_check_instructions(type, "element", name.c_str(), line);
    }
    int form = kind == XSD_VALUE_ELEMENT ? 0 : inline_form(type);
    if (form != 0) {
        const type_node* u = xsd_ultimate(type);
        bool recursive = std::find(lists->in_progress.begin(), lists->in_progress.end(), u) != lists->in_progress.end();
        if (recursive || lists->in_progress.size() >= MAX_INLINE_DEPTH) form = 0;
    }
    if (form != 0) {
        xsd_print(1, "<xsd:element name=\"%s\"%s>", name.c_str(), attributes.c_str());
        write_inline_type(type);
        xsd_print(-1, "</xsd:element>");
        return;
    }
    xsd_type_ref* record = xsd_record_for(type);
    std::string reference = xsd_reference_name(record);
    xsd_print(0, "<xsd:element name=\"%s\" type=\"%s\"%s/>", name.c_str(), reference.c_str(), attributes.c_str());
}

// A global type definition.
void write_global_type(xsd_type_ref* record) {
    xsd_name_entry* user = register_name(record);
    user->defined = true;
    std::string name = final_name(user);
    type_node* t = record->written;
    leaf_form_scope form(t);
    if (is_assigned(t)) write_comments(t->comments);
    if (lists->attribute_pdus.count(record) != 0) {
        // An attribute PDU: a global attribute.
        xsd_print(1, "<xsd:attribute name=\"%s\">", name.c_str());
        xsd_print(1, "<xsd:simpleType>");
        write_content_of(t, record->naming);
        xsd_print(-1, "</xsd:simpleType>");
        xsd_print(-1, "</xsd:attribute>");
        xsd_print(0, "%s", "");
        return;
    }
    lists->defining = name;
    lists->defining_line = t->line;
    int content_class = xsd_content_class(t);
    const char* kind = content_class == 1 ? "simple" : "complex";
    xsd_print(1, "<xsd:%sType name=\"%s\"%s%s>", kind, name.c_str(), content_class == 3 ? " mixed=\"true\"" : "",
              is_extensible_vyr_sequence(t) ? " vyr:isExtensible=\"true\"" : "");
    write_content_of(t, record->naming);
    xsd_print(-1, "</xsd:%sType>", kind);
    xsd_print(0, "%s", "");
}

// ---------------------------------------------------------------------------------------
// Files.

struct file_entry {
    std::string name;
    std::vector<type_node*> types;
    std::vector<const char*> names;
};

void write_file(const file_entry& file) {
    if (!xml_identifiers_check()) return;
    lists->generated_numbers.clear();
    lists->generated_counters.clear();
    lists->queue.clear();
    lists->attribute_pdus.clear();
    for (xsd_name_entry* user : lists->users) {
        user->defined = false;
        user->used = false;
    }
    FILE* out = open_output_file(file.name.c_str());
    if (out == nullptr) return;
    current_output_name = file.name.c_str();
    current_output_stream = out;
    xsd.out = out;
    xml_writer.output = out;
    xsd.file_name = file.name.c_str();
    xsd.level = 0;
    xsd.errors_at_start = counters.error_count;
    if (xsd.extended && !file.types.empty()) exsd_start_file(file.types.front(), file.names.front());

    std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", out);
    xml_file_header(out);
    if (xsd.root != nullptr) write_comments(xsd.root->comments);
    xsd_print(1, "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"");
    if (xsd.extended) exsd_write_namespace_lines();
    std::fprintf(out, "        xmlns:vyr=\"%s\">\n\n", XSD_VYR_NAMESPACE);

    std::map<std::string, type_node*> element_names;
    for (size_t i = 0; i < file.types.size(); ++i) {
        type_node* t = file.types[i];
        xsd_type_ref* record = xsd_record_for(t);
        std::string element = xsd_element_name(t);
        auto seen = element_names.find(element);
        if (seen != element_names.end()) {
            type_node* first = seen->second;
            report_warning(0, t->line,
                           msg::C1001W,
                           element.c_str(), local_line(first->line), file_name_at_line(first->line),
                           local_line(t->line), file_name_at_line(t->line), file.name.c_str());
            continue;
        }
        element_names[element] = t;
        if (!xsd.extended) xml_record_file(t, XML_MODE_XSD, file.name);
        if (xsd.extended && exsd_is_attribute(t)) {
            // An attribute PDU: queued for a global attribute instead of an element.
            lists->attribute_pdus.insert(record);
            xsd_reference_name(record);
            continue;
        }
        xsd_occurs none;
        std::string attributes = xsd.extended ? exsd_form_attribute(t, XSD_GLOBAL_ELEMENT, element.c_str(), t->line, true)
                                              : "";
        std::string reference = xsd_reference_name(record);
        xsd_print(0, "<xsd:element name=\"%s\" type=\"%s\"%s/>", element.c_str(), reference.c_str(),
                  attributes.c_str());
    }
    xsd_print(0, "%s", "");

    while (!lists->queue.empty()) {
        xsd_type_ref* record = lists->queue.back();
        lists->queue.pop_back();
        xsd_name_entry* user = register_name(record);
        if (user->defined) continue;
        write_global_type(record);
    }
    xsd_print(-1, "</xsd:schema>");
    bool failed = counters.error_count > xsd.errors_at_start;
    close_file(out);
    current_output_stream = nullptr;
    current_output_name = nullptr;
    xsd.out = nullptr;
    xml_writer.output = nullptr;
    if (failed) std::remove(file.name.c_str());
}

// A directive's schema file lies in the output directory, when one is set.
std::string in_output_directory(const std::string& name) {
    if (output_directory == nullptr) return name;
    return std::string(output_directory) + "/" + name;
}

// The type of a type assignment, or none for other assignments.
type_node* assigned_type(const module_assignment* a) {
    if (a->binding == nullptr || a->binding->kind != BIND_TYPEREFERENCE || a->binding->definition == nullptr)
        return nullptr;
    return static_cast<type_node*>(a->binding->definition);
}

// The schema file of a module that a module-level XSD directive names: the directive's
// file name (in the output directory), or the module's name followed by ".xsd"; none
// without such a directive or when the name given is refused (C0948E, once per phase).
const char* module_xsd_file(module_record* module) {
    module_attributes* attributes = module->attributes;
    if (attributes == nullptr || attributes->xsd_directive == 0) return nullptr;
    auto known = lists->module_files.find(module);
    if (known != lists->module_files.end()) return known->second.empty() ? nullptr : known->second.c_str();
    const char* given = attributes->xsd_file;
    std::string name;
    if (given == nullptr || given[0] == '\0') {
        name = in_output_directory(std::string(module_name_of(module)) + ".xsd");
    } else if (xml_directive_file_name_allowed(given, "XSD", 0)) {
        name = in_output_directory(given);
    }
    const std::string& kept = lists->module_files[module] = name;
    return kept.empty() ? nullptr : kept.c_str();
}

// Adds a type to the list of the directive file of that name (made on first use).
void add_to_file(std::vector<file_entry>& files, const std::string& file_name, type_node* type, const char* name) {
    file_entry* entry = nullptr;
    for (file_entry& f : files)
        if (f.name == file_name) entry = &f;
    if (entry == nullptr) {
        files.push_back(file_entry{file_name, {}, {}});
        entry = &files.back();
    }
    for (type_node* known : entry->types)
        if (known == type) return;
    entry->types.push_back(type);
    entry->names.push_back(name);
}

// The main schema file: the option's file name, else the global XSD directive's (a plain
// name in the output directory), else the name made from the input for "xsd" or "exsd";
// empty when the directive's name is refused.
std::string main_schema_file_name() {
    const char* given = xsd.extended ? exer_xsd_output_name : xsd_output_name;
    if (given != nullptr && std::strcmp(given, NOT_CREATED_NAME) != 0) return given;
    const char* directive_file = xsd.extended ? nullptr : directive_state.xsd_file_name;
    if (directive_file != nullptr && directive_file[0] != '\0' &&
        !xml_directive_file_name_allowed(directive_file, "XSD", 0))
        return "";
    const char* made = output_file_name(true, directive_file != nullptr && directive_file[0] != '\0' ? directive_file
                                                                                                    : nullptr,
                                        xsd.extended ? "exsd" : "xsd");
    return made != nullptr ? made : "";
}

// The nodes of a type's record: the node whose name is used, the node whose content is
// written and the schema name (none for an unnamed type).
struct record_nodes {
    type_node* naming;
    type_node* written;
    const char* name;
};

record_nodes nodes_of_record(type_node* type) {
    type_node* naming = strip_wrappers(type);
    if (naming == nullptr) naming = type;
    // In Extended XER mode the wrappers that carry instructions decide the type's form.
    if (xsd.extended && naming != type && exsd_instructions(type) != exsd_instructions(naming)) naming = type;
    type_node* written = naming;
    if (naming->form == FORM_REFERENCE && naming->payload[1].type != nullptr && is_assigned(naming->payload[1].type))
        written = naming->payload[1].type;
    return record_nodes{naming, written, xsd_schema_name(naming)};
}

// Bounds of a constraint list as a text ("" for no list).
std::string bounds_key(range_cell* list) {
    if (list == nullptr) return "";
    std::string lower, upper;
    bounds_text(list, &lower, &upper);
    return lower + ".." + upper;
}

// What the global definition of an unnamed type holds, as a text: unnamed types of one
// form share one global type only when these texts are equal. It covers the string or
// time type, the alphabet of a character string, in Extended XER mode the content class
// and the named values, and for a constrained type the type it restricts and the facets
// that its constraints give (the same parts that write_derived reads). A namespace is no
// part of it: it changes the form attributes of the elements, not the type.
std::string definition_key(type_node* written, int depth) {
    type_node* u = xsd_ultimate(written);
    if (u == nullptr) return "?";
    std::string key = std::to_string(int(u->form));
    if (u->form == FORM_STRING || u->form == FORM_USEFUL_TIME || u->form == FORM_TIME)
        key += " code " + std::to_string(int(u->payload[0].code));
    if (xsd.extended) {
        key += " class " + std::to_string(xsd_content_class(written));
        if (has_named_values(u))
            for (const std::string& name : named_value_names(u)) key += " name " + name;
    }
    if (is_char_string(u)) key += " alphabet " + alphabet_class(type_alphabet(written));
    // A reference to an unnamed type (an object's field type written in place) stands for
    // that type: its constraints are part of the definition too.
    type_node* t = strip_wrappers(written);
    for (int guard = 0; t != nullptr && t->form == FORM_REFERENCE && guard < 10000; ++guard) {
        type_node* target = reference_target(t);
        if (target == nullptr || is_assigned(target)) break;
        t = strip_wrappers(target);
    }
    if (t == nullptr || t->form != FORM_CONSTRAINED) return key;
    type_node* parent = derived_parent(t);
    key += " derived";
    if (parent != nullptr) {
        record_nodes base = nodes_of_record(parent);
        if (base.name != nullptr) {
            char identity[32];
            std::snprintf(identity, sizeof identity, "%p", static_cast<void*>(base.written));
            key += std::string(" base ") + base.name + "@" + identity;
        } else if (depth < 8) {
            key += " base {" + definition_key(base.written, depth + 1) + "}";
        }
    }
    switch (u->form) {
    case FORM_INTEGER:
        key += " values " + bounds_key(constraint_list(t, false));
        break;
    case FORM_STRING:
        if (chain_has_alphabet(t, parent)) key += " own alphabet";
        key += " sizes " + bounds_key(constraint_list(t, true));
        break;
    case FORM_BIT_STRING:
    case FORM_OCTET_STRING:
    case FORM_SEQUENCE_OF:
    case FORM_SET_OF:
        key += " sizes " + bounds_key(constraint_list(t, true));
        break;
    default:
        break;
    }
    return key;
}

} // namespace

// ---------------------------------------------------------------------------------------

type_node* xsd_ultimate(type_node* type) {
    if (type == nullptr) return nullptr;
    type_node* r = xml_ultimate_type(type);
    return r != nullptr ? r : type;
}

const char* xsd_schema_name(type_node* type) {
    if (type == nullptr || lists == nullptr) return nullptr;
    auto own = lists->assigned.find(type);
    if (own != lists->assigned.end()) return own->second.first;
    type_node* s = strip_wrappers(type);
    if (s != type && s != nullptr) {
        auto inner = lists->assigned.find(s);
        if (inner != lists->assigned.end() && s->form != FORM_REFERENCE) return nullptr;
    }
    if (s != nullptr && s->form == FORM_REFERENCE) {
        type_node* target = s->payload[1].type;
        auto named = target != nullptr ? lists->assigned.find(target) : lists->assigned.end();
        if (named != lists->assigned.end()) return named->second.first;
    }
    return nullptr;
}

xsd_type_ref* xsd_record_for(type_node* type) {
    record_nodes nodes = nodes_of_record(type);
    type_node* naming = nodes.naming;
    type_node* written = nodes.written;
    const char* name = nodes.name;
    for (xsd_type_ref* r : lists->records) {
        if (r->written != written) continue;
        if ((name == nullptr) != r->generated_name) continue;
        if (name != nullptr && std::strcmp(name, r->name) != 0) continue;
        return r;
    }
    auto* record = new xsd_type_ref{};
    record->naming = naming;
    record->written = written;
    if (name != nullptr) {
        record->name = name;
        auto assigned = lists->assigned.find(written);
        record->module = assigned != lists->assigned.end() ? assigned->second.second : written->module;
    } else {
        std::string generated = generated_name(written);
        record->name = dupstr(generated.c_str());
        record->generated_name = true;
        record->module = nullptr;
    }
    lists->records.push_back(record);
    return record;
}

std::string xsd_reference_name(xsd_type_ref* record) {
    xsd_name_entry* user = register_name(record);
    if (!user->defined) lists->queue.push_back(record);
    std::string name = final_name(user);
    if (xsd.extended && xsd.prefix != nullptr) return std::string(xsd.prefix) + ":" + name;
    return name;
}

int xsd_content_class(type_node* type) {
    type_node* u = xsd_ultimate(type);
    if (u == nullptr) return 0;
    if (xml_contained_type(type) != nullptr) return 3; // text or the contained value's element
    bool text = text_form(type) || attribute_form(type);
    switch (u->form) {
    case FORM_BOOLEAN:
    case FORM_ENUMERATED:
        return text ? 1 : 2;
    case FORM_INTEGER:
    case FORM_BIT_STRING:
        if (xsd.extended && has_named_values(u) && !text) return 3;
        return 1;
    case FORM_OCTET_STRING:
    case FORM_NULL:
    case FORM_OBJECT_IDENTIFIER:
    case FORM_RELATIVE_OID:
    case FORM_USEFUL_TIME:
    case FORM_TIME:
        return 1;
    case FORM_ANY:
    case FORM_ANY_DEFINED_BY:
    case FORM_OPEN_TYPE:
    case FORM_CLASS_FIELD_TYPE:
    case FORM_EXTERNAL:
    case FORM_INSTANCE_OF:
        return 3;
    case FORM_REAL:
        return text ? 1 : 3;
    case FORM_STRING: {
        uint16_t code = u->payload[0].code;
        if (is_time_type_code(code) || code == 35 || code == 36) return 1;
        // An attribute holds plain text: control characters cannot be written as elements there.
        if (attribute_form(type)) return 1;
        const range_list* alphabet = type_alphabet(type);
        if (alphabet == nullptr) return 3;
        bool controls = alphabet_has_controls(alphabet);
        bool others = alphabet_has_others(alphabet);
        if (!controls) return 1;
        return others ? 3 : 2;
    }
    default:
        return 0;
    }
}

void xsd_print(int level_change, const char* format, ...) {
    if (xsd.out == nullptr) return;
    if (level_change < 0) xsd.level += level_change;
    if (xsd.level < 0) xsd.level = 0;
    if (format[0] != '\0' && !(format[0] == '%' && format[1] == 's' && format[2] == '\0')) write_indent();
    va_list args;
    va_start(args, format);
    std::vfprintf(xsd.out, format, args);
    va_end(args);
    std::fputc('\n', xsd.out);
    if (level_change > 0) xsd.level += level_change;
}

std::string xsd_element_name(type_node* type) {
    if (xsd.extended) {
        std::string replacement = exsd_replacement_name(type);
        if (!replacement.empty()) return replacement;
    }
    const char* name = xsd_schema_name(type);
    if (name != nullptr) return name;
    return xml_type_element_name(type);
}

void xsd_write_phase(module_record* root) {
    writer_lists phase_lists;
    phase_lists.buckets.resize(REGISTRY_BUCKETS);
    lists = &phase_lists;
    xsd.root = root;
    xml_writer.mode = XML_MODE_XSD;
    xml_writer.extended_xer = xsd.extended;
    xml_writer.root = root;
    for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) {
        for (module_assignment* a = cell->module->assignments; a != nullptr; a = a->next) {
            type_node* t = assigned_type(a);
            if (t == nullptr) continue;
            lists->assigned.emplace(t, std::make_pair(atom_text(a->name), cell->module));
            lists->assigned_by_name[atom_text(a->name)].push_back(t);
        }
    }

    bool all_pdus = flag_on(xsd.extended ? flag::zexsd : flag::zxsd);
    // The global XSD directive (basic XER only: there is no Extended XER form of it).
    bool global_switch = !xsd.extended && (xml_global_directive_word() & DIR2_XSD) != 0;
    file_entry main_file;
    std::vector<file_entry> directive_files;
    if (!all_pdus) {
        // Modules named by a module-level XSD directive: each type assignment of the module
        // without a directive of its own goes into the module's file.
        for (module_list_cell* cell = module_list; cell != nullptr; cell = cell->next) {
            module_record* module = cell->module;
            const char* file = module_xsd_file(module);
            if (file == nullptr) continue;
            for (module_assignment* a = module->assignments; a != nullptr; a = a->next) {
                type_node* t = assigned_type(a);
                if (t == nullptr) continue;
                if (!xml_find_schema_directive(t, DIR2_XSD).present)
                    add_to_file(directive_files, file, t, atom_text(a->name));
                xsd_record_for(t);
            }
        }
    }
    if (root != nullptr) {
        for (module_assignment* a = root->assignments; a != nullptr; a = a->next) {
            type_node* t = assigned_type(a);
            if (t == nullptr) continue;
            const char* name = atom_text(a->name);
            bool pdu = is_pdu_type(t);
            xml_schema_directive directive = xml_find_schema_directive(t, DIR2_XSD);
            const char* directive_file = directive.file;
            if (directive.present) {
                if (!pdu) {
                    report_warning(0, t->line, msg::C1000W,
                                   name);
                } else if ((directive_file == nullptr || directive_file[0] == '\0' ||
                            xml_directive_file_name_allowed(directive_file, "XSD", t->line))) {
                    // Without a file name the file is named after the type's file-base name
                    // (the name a naming directive gave it, else its own).
                    std::string file_name = directive_file != nullptr && directive_file[0] != '\0'
                                                ? std::string(directive_file)
                                                : pdu_file_base(t) + ".xsd";
                    add_to_file(directive_files, in_output_directory(file_name), t, name);
                }
            }
            auto owner = lists->assigned.find(t);
            module_record* module = owner != lists->assigned.end() ? owner->second.second : t->module;
            bool module_directive = module != nullptr && module->attributes != nullptr &&
                                    module->attributes->xsd_directive != 0;
            if (pdu && (all_pdus || (global_switch && !directive.present && !module_directive))) {
                bool present = false;
                for (type_node* known : main_file.types) present = present || known == t;
                if (!present) {
                    main_file.types.push_back(t);
                    main_file.names.push_back(name);
                }
            }
            xsd_record_for(t);
        }
        for (xsd_type_ref* r : lists->records) register_name(r);
    }
    if (!main_file.types.empty()) {
        main_file.name = main_schema_file_name();
        if (!main_file.name.empty()) write_file(main_file);
    }
    for (auto f = directive_files.rbegin(); f != directive_files.rend(); ++f) write_file(*f);

    for (xsd_name_entry* user : lists->users) delete user;
    for (xsd_type_ref* r : lists->records) delete r;
    lists = nullptr;
}

void print_xsd(module_record* combined) {
    xsd = xsd_writer_state{};
    xsd.extended = false;
    xsd_write_phase(combined);
}
