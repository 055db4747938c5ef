// The constraint printers of the ASN.1 listings and the directive comment of a type.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/directive_bits.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/time_settings.h"
#include "compiler/ast/type_node.h"
#include "compiler/ast/value_node.h"
#include "compiler/basic/num_value.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"
#include "compiler/parse/property_settings.h"

namespace {

void print_endpoint(const range_endpoint* endpoint, bool lower) {
    if (endpoint == nullptr) return;
    if (!lower && endpoint->open) listing_puts("<");
    if (endpoint->kind == ENDPOINT_UNBOUNDED)
        listing_puts(lower ? "MIN" : "MAX");
    else
        print_value(endpoint->value, endpoint->value != nullptr ? endpoint->value->type : nullptr);
    if (lower && endpoint->open) listing_puts("<");
}

// Elements joined by a separator; an element that is itself a list is parenthesised.
void print_joined(constraint_node* first, const char* separator) {
    bool several = first != nullptr && first->next != nullptr;
    for (constraint_node* e = first; e != nullptr; e = e->next) {
        bool nested = several && (e->kind == CONSTRAINT_UNION || e->kind == CONSTRAINT_INTERSECTION);
        if (nested) listing_puts("(");
        print_constraint_element(e);
        if (nested) listing_puts(")");
        if (e->next != nullptr && e->next->kind != CONSTRAINT_EXCEPT) {
            listing_puts(separator);
            listing_flush();
        }
    }
}

// One local-directive row: the word for a set flag and for a cleared one (none where
// the row has no word for cleared).
struct directive_row {
    uint32_t bit;
    const char* set_word;
    const char* cleared_word;
};
constexpr directive_row word_a_rows[] = {
    {DIR1_PDU, "PDU", "NOPDU"},           {DIR1_EXTENSIBLE, "EXTENSIBLE", "INEXTENSIBLE"},
    {DIR1_ONECHAR, "ONECHAR", nullptr},   {DIR1_DEFINITE, "DEFINITE", "INDEFINITE"},
    {DIR1_DECIMAL, "DECIMAL", nullptr},   {DIR1_MIXED, "MIXED", nullptr},
    {DIR1_POINTER, "POINTER", "NOPOINTER"}, {DIR1_VARYING, "VARYING", nullptr},
    {DIR1_PADDED, "PADDED", nullptr},     {DIR1_NULLTERM, "NULLTERM", nullptr},
    {DIR1_UNBOUNDED, "UNBOUNDED", nullptr}, {DIR1_SHORT, "SHORT", nullptr},
    {DIR1_INT, "INT", nullptr},           {DIR1_LONG, "LONG", nullptr},
    {DIR1_FLOAT, "FLOAT", nullptr},       {DIR1_DOUBLE, "DOUBLE", nullptr},
    {DIR1_HUGE, "HUGE", nullptr},         {DIR1_ARRAY, "ARRAY", nullptr},
    {DIR1_LINKED, "LINKED", nullptr},     {DIR1_ENCODABLE, "ENCODABLE", nullptr},
    {DIR1_VALUE, "VALUE", "NOVALUE"},     {DIR1_DEFAULTVALUE, "DEFAULTVALUE", "NODEFAULTVALUE"},
    {DIR1_DLINKED_PLUS, "DLINKED-PLUS", nullptr}, {DIR1_USERFIELD, "USERFIELD", nullptr},
    {DIR1_ENCODED, "ENCODED", nullptr},   {DIR1_ENCODEONLY, "ENCODEONLY", nullptr},
    {DIR1_DECODEONLY, "DECODEONLY", nullptr}, {DIR1_DLINKED, "DLINKED", nullptr},
    {DIR1_OBJHANDLE, "OBJHANDLE", nullptr}, {DIR1_LONGLONG, "LONGLONG", nullptr},
    {DIR1_EXTRACT_TYPE, "ExtractType", nullptr}, {DIR1_INLINE_TYPE, "InlineType", nullptr},
};

// One setting of a property: the bits it stands for (under the property's mask) and its
// text; a setting that carries a number has the number written after the text.
struct setting_text {
    uint32_t bits;
    const char* text;
    bool number_follows;
};
// One property of the settings text: its bit, the kinds of the record that holds it, the
// mask of its setting bits there, and its settings.
struct property_text {
    uint32_t property;
    const char* name;
    uint32_t kinds;
    uint32_t mask;
    std::vector<setting_text> settings;
};

constexpr uint32_t INTERVAL_KINDS = TIME_KIND_INTERVAL | TIME_KIND_REC_INTERVAL;

// The properties in X.680's order, with the setting bits the settings reader gives them.
const std::vector<property_text>& property_texts() {
    static const std::vector<property_text> table = {
        /* 0 */ {PROPERTY_DATE, "Date", TIME_KIND_DATE, 0xF80,
                 {{0x800, "C", false}, {0x80, "Y", false}, {0x180, "YM", false}, {0x380, "YMD", false},
                  {0x480, "YW", false}, {0x680, "YWD", false}, {0x280, "YD", false}}},
        /* 1 */ {PROPERTY_YEAR, "Year", TIME_KIND_DATE, 0xF000,
                 {{0x1000, "Basic", false}, {0x2000, "Proleptic", false}, {0x4000, "Negative", false},
                  {0x8000, "L", true}}},
        /* 2 */ {PROPERTY_TIME, "Time", TIME_KIND_TIME, 0x3C0,
                 {{0x80, "H", false}, {0x180, "HM", false}, {0x380, "HMS", false}, {0xC0, "HF", true},
                  {0x1C0, "HMF", true}, {0x3C0, "HMSF", true}}},
        /* 3 */ {PROPERTY_LOCAL_OR_UTC, "Local-or-UTC", TIME_KIND_TIME, 0x1C00,
                 {{0x400, "L", false}, {0x1000, "LD", false}, {0x800, "Z", false}}},
        /* 4 */ {PROPERTY_INTERVAL_TYPE, "Interval-type", INTERVAL_KINDS, 0x1C0,
                 {{0xC0, "SE", false}, {0x140, "SD", false}, {0x100, "D", false}, {0x180, "DE", false}}},
        /* 5 */ {PROPERTY_SE_POINT, "SE-point", INTERVAL_KINDS, 0xE00,
                 {{0x200, "Date", false}, {0x400, "Time", false}, {0x800, "Date-Time", false}}},
        /* 6 */ {PROPERTY_RECURRENCE, "Recurrence", TIME_KIND_REC_INTERVAL, 0x1000, {{0x1000, "R", true}}},
        /* 7 */ {PROPERTY_MIDNIGHT, "Midnight", TIME_KIND_TIME, 0xC000, {{0x4000, "Start", false}, {0x8000, "End", false}}},
    };
    return table;
}

// The Basic setting of a record by its kind bits, the widest kind first.
const char* basic_setting_text(uint32_t settings) {
    if (settings & TIME_KIND_REC_INTERVAL) return "Rec-Interval";
    if (settings & TIME_KIND_INTERVAL) return "Interval";
    if (settings & TIME_KIND_DATE_TIME) return "Date-Time";
    if (settings & TIME_KIND_DATE) return "Date";
    if (settings & TIME_KIND_TIME) return "Time";
    return nullptr;
}

// The text of one property's setting in a record; empty when the bits name none.
std::string setting_of(const property_text& property, const time_settings* record) {
    uint32_t bits = record->settings & property.mask;
    for (const setting_text& setting : property.settings) {
        if (bits != setting.bits) continue;
        if (!setting.number_follows) return setting.text;
        if (record->number == nullptr) return std::string();
        std::string number = num_to_text(record->number);
        // Recurrence=Unlimited is held as a recurrence of 0.
        if (property.property == PROPERTY_RECURRENCE && number == "0") return "Unlimited";
        return setting.text + number;
    }
    return std::string();
}

// The Name=Value pairs of a settings chain: Basic when it was given, then each property
// in X.680's order from the record that holds it. A chain that the compiler made itself
// (no property given) is written from all its setting bits.
std::string property_settings_text(const time_settings* chain) {
    bool any_given = false;
    for (const time_settings* r = chain; r != nullptr; r = r->next)
        if (r->given != 0 || r->basic_given) any_given = true;
    std::string text;
    auto add = [&text](const std::string& pair) {
        if (!text.empty()) text += " ";
        text += pair;
    };
    if (chain != nullptr && (chain->basic_given || !any_given)) {
        const char* basic = basic_setting_text(chain->settings);
        if (basic != nullptr) add(std::string("Basic=") + basic);
    }
    for (const property_text& property : property_texts()) {
        for (const time_settings* r = chain; r != nullptr; r = r->next) {
            if ((r->settings & property.kinds) == 0) continue;
            if (any_given && (r->given & property.property) == 0) continue;
            std::string setting = setting_of(property, r);
            if (setting.empty()) continue;
            add(std::string(property.name) + "=" + setting);
            break;
        }
    }
    return text;
}

} // namespace

listing_directive_settings listing_directives;

std::string quoted_directive_text(const char* text) {
    std::string quoted = "\"";
    for (const char* p = text; p != nullptr && *p != '\0'; ++p) {
        quoted += *p;
        if (*p == '"') quoted += '"';
    }
    return quoted + "\"";
}

void directive_flag_texts(const uint32_t words[3], const uint32_t given_words[3], std::vector<std::string>& texts) {
    uint32_t word_b = words[1];
    uint32_t word_c = words[2];
    auto given = [&](int word, uint32_t bit) { return (given_words[word] & bit) != 0; };
    if (given(1, DIR2_BMPSTRING) && (word_b & DIR2_BMPSTRING)) texts.push_back("BMPSTRING");
    if (given(1, DIR2_UNIVERSALSTRING) && (word_b & DIR2_UNIVERSALSTRING)) texts.push_back("UNIVERSALSTRING");
    if (given(1, DIR2_HELPER_MACRO)) texts.push_back((word_b & DIR2_HELPER_MACRO) ? "HelperMacro" : "NoHelperMacro");
    if (given(1, DIR2_HELPER_LIST_API))
        texts.push_back((word_b & DIR2_HELPER_LIST_API) ? "HelperListAPI" : "NoHelperListAPI");
    if (given(1, DIR2_SELF_COMPLETE_WILDCARD) && (word_b & DIR2_SELF_COMPLETE_WILDCARD))
        texts.push_back("SelfCompleteWildcard");
    if (given(1, DIR2_EXER_NUMERIC_BOOLEAN) && (word_b & DIR2_EXER_NUMERIC_BOOLEAN))
        texts.push_back("ExerNumericBoolean");
    if (given(1, DIR2_EXTENSIBLE_USE_TYPE) && (word_b & DIR2_EXTENSIBLE_USE_TYPE))
        texts.push_back("ExtensibleUseType");
    if (given(2, DIR3_NON_UNION_OPEN_TYPE) && (word_c & DIR3_NON_UNION_OPEN_TYPE)) texts.push_back("NonUnionOpenType");
}

void directive_row_texts(uint32_t word_a, uint32_t given_a, uint32_t skipped, std::vector<std::string>& texts) {
    for (const directive_row& row : word_a_rows) {
        if ((given_a & row.bit) == 0 || (skipped & row.bit) != 0) continue;
        if ((word_a & row.bit) != 0)
            texts.push_back(row.set_word);
        else if (row.cleared_word != nullptr)
            texts.push_back(row.cleared_word);
    }
}

namespace {

// Collects the texts of the directives of a directive element, in the printed order:
// the OBJECT IDENTIFIER representation, CODESEG, the names, the flags of words B and C,
// SampleCode, then the local-directive words (OBJHANDLE and ENCODABLE only where the
// writer's settings ask for them).
std::vector<std::string> type_directive_texts(const constraint_node* element) {
    std::vector<std::string> texts;
    const constraint_directives& d = element->directive;
    uint32_t word_a = element->operand[0].directive_word;
    uint32_t word_c = element->operand[2].directive_word;
    auto given = [&](int word, uint32_t bit) { return (d.given[word] & bit) != 0; };
    auto named = [](const char* word, const char* name) { return std::string(word) + " " + quoted_directive_text(name); };
    if (given(1, DIR2_OBJECTID_SIZE)) {
        // The arc size shares word A with the integer sizes.
        const char* size = (word_a & DIR1_SHORT) ? "SHORT" : (word_a & DIR1_LONG) ? "LONG" : "INT";
        texts.push_back(std::string("OBJECTID ") + size);
    }
    if (d.objectid_arcs > 0) texts.push_back("OBJECTID " + std::to_string(d.objectid_arcs));
    if (d.codeseg != 0) texts.push_back("CODESEG " + std::to_string(d.codeseg));
    if (element->operand[3].text != nullptr) texts.push_back(named("TYPENAME", element->operand[3].text));
    if (d.valname != nullptr) texts.push_back(named("VALNAME", d.valname));
    if (d.fieldname != nullptr) texts.push_back(named("FIELDNAME", d.fieldname));
    if (d.definename != nullptr) texts.push_back(named("DefineName", d.definename));
    const uint32_t words[3] = {word_a, element->operand[1].directive_word, word_c};
    directive_flag_texts(words, d.given, texts);
    if (given(1, DIR2_TIMESTRUCT) && (words[1] & DIR2_TIMESTRUCT)) texts.push_back("TIMESTRUCT");
    if (given(2, DIR3_SAMPLE_CODE)) {
        if ((word_c & DIR3_SAMPLE_CODE) == 0) {
            texts.push_back("NoSampleCode");
        } else {
            std::string text = "SampleCode";
            if (d.sample_code_kind == 2) text += " pdus";
            if (d.sample_code_kind == 3) text += " values";
            if (d.sample_code_kind == 4) text += " count : " + std::to_string(d.sample_code_count);
            if (d.sample_code_kind == 5) text += " selection";
            texts.push_back(text);
        }
    }
    uint32_t skipped = listing_directives.handle_type_directives ? 0u : uint32_t(DIR1_OBJHANDLE | DIR1_ENCODABLE);
    directive_row_texts(word_a, d.given[0], skipped, texts);
    return texts;
}

} // namespace

void print_type_directives(constraint_node* element) {
    if (element == nullptr || element->kind != CONSTRAINT_DIRECTIVES) return;
    std::vector<std::string> texts = type_directive_texts(element);
    if (texts.empty()) return;
    listing_flush();
    if (listing.directives_file) {
        for (const std::string& text : texts) {
            listing_puts(("--<VYR." + text + ">--").c_str());
            listing_flush();
        }
        return;
    }
    print_directive_comment(texts);
}

void print_directive_comment(const std::vector<std::string>& texts) {
    listing.comment_printing = true;
    listing_puts("--<");
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            listing_puts(" |");
            // Every line that the comment continues on starts with "--", not only the
            // first: the engine clears the comment state at each line break.
            listing.comment_printing = true;
            listing_flush();
        }
        listing_puts(texts[i].c_str());
    }
    listing_puts(">--");
    listing_flush();
}

void print_constraint(constraint_node* element, bool in_parentheses, const char* separator) {
    if (in_parentheses) {
        print_joined(element, separator);
        return;
    }
    for (constraint_node* e = element; e != nullptr; e = e->next) {
        if (e->kind == CONSTRAINT_DIRECTIVES) {
            print_type_directives(e);
            continue;
        }
        if (e->kind == CONSTRAINT_EXCEPTION && listing.combined) continue;
        if (listing.in_value_set) {
            print_constraint_element(e);
            continue;
        }
        listing_puts("(");
        print_constraint_element(e);
        listing_puts(")");
    }
}

void print_constraint_element(constraint_node* e) {
    if (e == nullptr) return;
    constraint_operand* op = e->operand;
    switch (e->kind) {
    case CONSTRAINT_SINGLE_VALUE:
        print_value(op[0].value, op[0].value != nullptr ? op[0].value->type : nullptr);
        break;
    case CONSTRAINT_CONTAINED_SUBTYPE:
        if ((e->flags & CONSTRAINT_FLAG_PARENT_UNRESOLVED) || listing.in_value_set) {
            print_type(op[0].type);
        } else {
            listing_puts("INCLUDES");
            listing_flush();
            print_type(op[0].type);
        }
        break;
    case CONSTRAINT_VALUE_RANGE:
        print_endpoint(op[0].endpoint, true);
        listing_puts("..");
        print_endpoint(op[1].endpoint, false);
        break;
    case CONSTRAINT_SIZE:
    case CONSTRAINT_FROM:
    case CONSTRAINT_WITH_COMPONENT:
        // "SIZE " is followed by its constraint in the same segment, the others by a flush.
        listing_puts(e->kind == CONSTRAINT_SIZE ? "SIZE " : e->kind == CONSTRAINT_FROM ? "FROM" : "WITH COMPONENT");
        if (e->kind != CONSTRAINT_SIZE) listing_flush();
        listing_puts("(");
        print_constraint(op[0].element, true, " |");
        listing_puts(")");
        break;
    case CONSTRAINT_WITH_COMPONENTS: {
        listing_puts("WITH COMPONENTS {");
        if (op[1].full_specification == 0) listing_puts(" ... ,");
        size_t width = 0;
        for (named_constraint* n = op[0].named; n != nullptr; n = n->next)
            width = std::max(width, std::strlen(atom_text(n->name)));
        for (named_constraint* n = op[0].named; n != nullptr; n = n->next) {
            listing_flush();
            std::string name = atom_text(n->name);
            name.append(width - name.size(), ' ');
            listing_puts(name.c_str());
            if (n->constraint != nullptr) {
                listing_puts(" (");
                print_constraint(n->constraint, true, " |");
                listing_puts(")");
            }
            if (n->presence == PRESENCE_PRESENT) listing_puts(" PRESENT");
            if (n->presence == PRESENCE_ABSENT) listing_puts(" ABSENT");
            if (n->presence == PRESENCE_OPTIONAL) listing_puts(" OPTIONAL");
            if (n->next != nullptr) listing_puts(",");
        }
        listing_puts("}");
        break;
    }
    case CONSTRAINT_ALL_EXCEPT:
        listing_puts("ALL EXCEPT ");
        print_constraint_element(op[0].element);
        break;
    case CONSTRAINT_UNION:
        print_joined(op[0].element, " |");
        break;
    case CONSTRAINT_INTERSECTION:
        print_joined(op[0].element, " INTERSECTION");
        break;
    case CONSTRAINT_EXCEPT:
        listing_puts(" EXCEPT");
        listing_flush();
        print_constraint_element(op[0].element);
        break;
    case CONSTRAINT_PARENTHESISED:
        listing_puts("(");
        print_constraint(op[0].element, true, " |");
        listing_puts(")");
        break;
    case CONSTRAINT_USER_DEFINED: {
        listing_puts("CONSTRAINED BY");
        listing_flush();
        listing_puts("{");
        if (op[0].text != nullptr && !(e->flags & CONSTRAINT_FLAG_GENERATED_FUNCTION_NAME)) {
            listing_puts("--<FUNCNAME \"");
            listing_puts(op[0].text);
            listing_puts("\">--");
        }
        for (user_constraint_parameter* p = op[2].parameters; p != nullptr; p = p->next) {
            if (p->governor != nullptr && p->flag != 1) {
                print_type(p->governor);
                listing_puts(" : ");
                print_value(static_cast<value_node*>(p->item), p->governor);
            } else {
                print_type(static_cast<type_node*>(p->item));
            }
            if (p->next != nullptr) listing_puts(", ");
        }
        listing_puts("}");
        break;
    }
    case CONSTRAINT_TABLE: {
        // The object set: its elements need no INCLUDES.
        listing_puts("{");
        bool saved = listing.in_value_set;
        listing.in_value_set = true;
        print_constraint(op[0].element, true, " |");
        listing.in_value_set = saved;
        listing_puts("}");
        break;
    }
    case CONSTRAINT_COMPONENT_RELATION: {
        constraint_node* table = op[0].element;
        if (table != nullptr && table->kind == CONSTRAINT_TABLE) print_constraint_element(table);
        listing_puts("{");
        for (at_notation* at = op[1].at_list; at != nullptr; at = at->next) {
            listing_puts("@");
            if (at->kind != AT_NOTATION_ABSOLUTE) listing_puts(std::string(size_t(at->level) + 1, '.').c_str());
            for (at_name_cell* cell = at->names; cell != nullptr; cell = cell->next) {
                listing_puts(atom_text(cell->name));
                if (cell->next != nullptr) listing_puts(".");
            }
            if (at->next != nullptr) listing_puts(", ");
        }
        listing_puts("}");
        break;
    }
    case CONSTRAINT_EXTENSIBLE:
        if (op[0].element != nullptr) print_constraint(op[0].element, true, " |");
        if (op[0].element != nullptr) listing_puts(", ");
        listing_puts("...");
        if (op[1].element != nullptr) {
            listing_puts(", ");
            print_constraint(op[1].element, true, " |");
        }
        break;
    case CONSTRAINT_EXCEPTION:
        listing_puts(" ! ");
        if (op[0].type != nullptr) {
            print_type(op[0].type);
            listing_puts(" : ");
        }
        print_value(op[1].value, op[0].type);
        break;
    case CONSTRAINT_TYPE:
        print_type(op[0].type);
        break;
    case CONSTRAINT_CONTENTS:
        if (op[0].type != nullptr) {
            listing_newline();
            listing_puts("CONTAINING ");
            print_type(op[0].type);
        }
        if (op[1].value != nullptr) {
            listing_newline();
            listing_puts("ENCODED BY ");
            print_value(op[1].value, nullptr);
        }
        break;
    case CONSTRAINT_PATTERN:
        listing_puts("PATTERN");
        listing_flush();
        print_value(op[0].value, op[0].value != nullptr ? op[0].value->type : nullptr);
        break;
    case CONSTRAINT_SETTINGS:
        // One segment, so that the quoted settings are never broken over two lines.
        listing_puts(("SETTINGS \"" + property_settings_text(op[0].settings) + "\"").c_str());
        break;
    case CONSTRAINT_DIRECTIVES:
        print_type_directives(e);
        break;
    default:
        break;
    }
}
