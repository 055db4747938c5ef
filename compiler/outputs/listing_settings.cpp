// The compiler's global settings written back as directives: what differs from the
// defaults in the settings record (directive_state, the target record, the global
// directive words and the representation of the built-in types), in the settings' order,
// for the root lines of a listing and the header of the directives file.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/predefined_types.h"
#include "compiler/ast/target_sizes.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_suppression.h"
#include "compiler/basic/num_value.h"
#include "compiler/directives/directive_state.h"
#include "compiler/outputs/listing_engine.h"
#include "compiler/outputs/listing_printer.h"

namespace {

// One global setting written as a directive. `vendor_only`: only the directive's
// "VYR." form is read before the first module, so a listing writes it in a comment of
// its own with that prefix (the shared comment is read as unscoped global directives).
struct global_directive {
    std::string text;
    bool vendor_only;
};

const char* size_word(uint32_t size) {
    return (size & DIR1_SHORT) ? "SHORT" : (size & DIR1_LONG) ? "LONG" : "INT";
}

// The target's sizes and limits by directive name, in the order they are written.
struct target_size_row {
    const char* name;
    uint16_t target_sizes::*field;
};
const target_size_row target_size_rows[] = {
    {"CHARSIZE", &target_sizes::char_size},
    {"SHORTSIZE", &target_sizes::short_size},
    {"INTSIZE", &target_sizes::int_size},
    {"LONGSIZE", &target_sizes::long_size},
    {"LONGLONGSIZE", &target_sizes::long_long_size},
    {"CHARENUMSIZE", &target_sizes::char_enum_size},
    {"UCHARENUMSIZE", &target_sizes::uchar_enum_size},
    {"SHORTENUMSIZE", &target_sizes::short_enum_size},
    {"USHORTENUMSIZE", &target_sizes::ushort_enum_size},
    {"LONGENUMSIZE", &target_sizes::long_enum_size},
    {"GENERICENUMSIZE", &target_sizes::generic_enum_size},
    {"FLOATSIZE", &target_sizes::float_size},
    {"DOUBLESIZE", &target_sizes::double_size},
    {"POINTERSIZE", &target_sizes::pointer_size},
};
struct target_limit_row {
    const char* name;
    num_value target_sizes::*field;
    bool minimum; // written "-" and the magnitude
};
const target_limit_row target_limit_rows[] = {
    {"SHORTMAX", &target_sizes::short_max, false},
    {"INTMAX", &target_sizes::int_max, false},
    {"LONGMAX", &target_sizes::long_max, false},
    {"LONGLONGMAX", &target_sizes::long_long_max, false},
    {"USHORTMAX", &target_sizes::ushort_max, false},
    {"UINTMAX", &target_sizes::uint_max, false},
    {"ULONGMAX", &target_sizes::ulong_max, false},
    {"ULONGLONGMAX", &target_sizes::ulong_long_max, false},
    {"SHORTMIN", &target_sizes::short_min, true},
    {"INTMIN", &target_sizes::int_min, true},
    {"LONGMIN", &target_sizes::long_min, true},
    {"LONGLONGMIN", &target_sizes::long_long_min, true},
};
struct target_text_row {
    const char* name;
    const char* target_sizes::*field;
};
const target_text_row target_text_rows[] = {
    {"MANDATORYOPTIONS", &target_sizes::mandatory_options},
    {"OPERATINGSYSTEM", &target_sizes::operating_system},
    {"MACHINETYPE", &target_sizes::machine_type},
    {"RUNTIMEVERSION", &target_sizes::runtime_version},
    {"LLONGSUFFIX", &target_sizes::llong_suffix},
    {"ULLONGSUFFIX", &target_sizes::ullong_suffix},
};

bool same_text(const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
}

// TARGET, the sizes with UALIGN, the limits, ALIGNMENT and the texts of the target that differ
// from the defaults.
void target_directives(const target_sizes& target, std::vector<global_directive>& out) {
    target_sizes defaults{};
    target_defaults(&defaults);
    if (!same_text(target.target_name, defaults.target_name))
        out.push_back({std::string("TARGET ") + target.target_name, false});
    for (const target_size_row& row : target_size_rows)
        if (target.*row.field != defaults.*row.field)
            out.push_back({std::string(row.name) + " " + std::to_string(target.*row.field), false});
    if (target.unaligned != defaults.unaligned) out.push_back({"UALIGN " + std::to_string(target.unaligned), false});
    for (const target_limit_row& row : target_limit_rows) {
        if (num_compare(&(target.*row.field), &(defaults.*row.field)) == 0) continue;
        std::string number = num_to_text(&(target.*row.field));
        // A minimum is read as "-" and a number that the reader negates.
        if (row.minimum) number = number[0] == '-' ? number : "-" + number;
        out.push_back({std::string(row.name) + " " + number, false});
    }
    bool aligned_as_default = true;
    for (int i = 0; i < 2 * TARGET_ALIGNMENT_POSITIONS; ++i)
        if (target.alignment[i] != defaults.alignment[i]) aligned_as_default = false;
    if (!aligned_as_default) {
        // Row 0 then row 1; the table interleaves them.
        std::string text = "ALIGNMENT ";
        for (int row = 0; row < 2; ++row)
            for (int p = 0; p < TARGET_ALIGNMENT_POSITIONS; ++p)
                text += std::to_string(target.alignment[2 * p + row]) + (row == 1 && p + 1 == TARGET_ALIGNMENT_POSITIONS ? "" : ",");
        out.push_back({text, false});
    }
    for (const target_text_row& row : target_text_rows)
        if (!same_text(target.*row.field, defaults.*row.field))
            out.push_back({std::string(row.name) + " " + quoted_directive_text(target.*row.field), false});
}

// The built-in types of the representation rows, in the order written: the character
// string and time types of the string-type table, then OCTET STRING, BIT STRING, OBJECT
// IDENTIFIER, SEQUENCE OF and SET OF.
std::vector<std::pair<type_node*, const char*>> representation_types() {
    std::vector<std::pair<type_node*, const char*>> types;
    for (int row = 0; row < STRING_TYPE_ROWS; ++row)
        types.emplace_back(string_type_row_node(row), string_type_rows[row].name);
    types.emplace_back(predefined_octet_string, "OCTET STRING");
    types.emplace_back(predefined_bit_string, "BIT STRING");
    type_node* oid = predefined_object_identifier;
    if (oid != nullptr && oid->form == FORM_REFERENCE) oid = oid->payload[1].type;
    types.emplace_back(oid, "OBJECT IDENTIFIER");
    types.emplace_back(predefined_sequence_of, "SEQUENCE OF");
    types.emplace_back(predefined_set_of, "SET OF");
    return types;
}

// True when a directive gave the built-in type the representation bit and it still has it.
bool carries_given(const type_node* type, int word, uint32_t bit) {
    return type != nullptr && type->info != nullptr && (type->info->directives[word] & bit) != 0 &&
           (type->info->explicit_directives[word] & bit) != 0;
}

// The representation rows: each word with the built-in types that a directive gave it
// ("NULLTERM IA5String, VisibleString"); ENCODED, given only to OBJECT IDENTIFIER, is
// "OBJECTID ENCODED".
void representation_directives(std::vector<global_directive>& out) {
    static const std::pair<uint32_t, const char*> rows[] = {
        {DIR1_ONECHAR, "ONECHAR"},   {DIR1_POINTER, "POINTER"},   {DIR1_VARYING, "VARYING"},
        {DIR1_PADDED, "PADDED"},     {DIR1_NULLTERM, "NULLTERM"}, {DIR1_UNBOUNDED, "UNBOUNDED"},
        {DIR1_ARRAY, "ARRAY"},       {DIR1_LINKED, "LINKED"},     {DIR1_DLINKED_PLUS, "DLINKED-PLUS"},
        {DIR1_ENCODED, "ENCODED"},   {DIR1_DLINKED, "DLINKED"},
    };
    bool oid_fixed = directive_state.objectid_arcs != 0 || (global_given(WORD_B) & DIR2_OBJECTID_SIZE) != 0;
    std::vector<std::pair<type_node*, const char*>> types = representation_types();
    for (const auto& row : rows) {
        if (row.first == DIR1_UNBOUNDED && !listing_directives.unbounded_representation_lines) continue;
        if (row.first == DIR1_ENCODED) {
            if ((global_given(WORD_A) & DIR1_ENCODED) && (global_word(WORD_A) & DIR1_ENCODED))
                out.push_back({"OBJECTID ENCODED", false});
            continue;
        }
        std::string names;
        for (const auto& type : types) {
            if (type.second == std::string("OBJECT IDENTIFIER") && oid_fixed) continue;
            if (!carries_given(type.first, 0, row.first)) continue;
            names += names.empty() ? std::string(" ") : std::string(", ");
            names += type.second;
        }
        if (!names.empty()) out.push_back({row.second + names, false});
    }
}

// Every global setting that differs from the defaults, as directives, in the order
// written.
std::vector<global_directive> global_directive_texts() {
    std::vector<global_directive> out;
    const uint32_t word_a = global_word(WORD_A);
    const uint32_t given_a = global_given(WORD_A);
    const uint32_t words[3] = {word_a, global_word(WORD_B), global_word(WORD_C)};
    const uint32_t given[3] = {given_a, global_given(WORD_B), global_given(WORD_C)};
    const target_sizes& target = running_target();
    if (directive_state.comment != nullptr)
        out.push_back({"COMMENT " + quoted_directive_text(directive_state.comment), false});
    if (target.pragmas != nullptr) {
        std::string text = "PRAGMA ";
        for (const pragma_cell* cell = target.pragmas; cell != nullptr; cell = cell->next)
            text += quoted_directive_text(cell->text) + (cell->next != nullptr ? "," : "");
        out.push_back({text, false});
    }
    if (directive_state.objectid_arcs > 0)
        out.push_back({"OBJECTID " + std::to_string(directive_state.objectid_arcs), false});
    if (given[1] & DIR2_OBJECTID_SIZE)
        out.push_back({std::string("OBJECTID ") + size_word(directive_state.objectid_arc_size), false});
    if (target.length_size != 0) out.push_back({std::string("LENGTHSIZE ") + size_word(uint32_t(target.length_size)), false});
    if ((given_a & DIR1_DLINKED_PLUS) && (word_a & DIR1_DLINKED_PLUS)) out.push_back({"DLINKED-PLUS", false});
    if (directive_state.codeseg_given) out.push_back({"CODESEG " + std::to_string(target.codeseg_value), false});
    // TIMESTRUCT without a list gives both useful time types the structure.
    bool utc_structured = carries_given(predefined_utc_time, 1, DIR2_TIMESTRUCT);
    bool generalized_structured = carries_given(predefined_generalized_time, 1, DIR2_TIMESTRUCT);
    if (utc_structured && generalized_structured)
        out.push_back({"TIMESTRUCT", true});
    else if (utc_structured || generalized_structured)
        out.push_back({utc_structured ? "TIMESTRUCT UTCTime" : "TIMESTRUCT GeneralizedTime", true});
    if (given[1] & DIR2_DTD) out.push_back({"DTD", true});
    if (given[1] & DIR2_STYLESHEET) out.push_back({"Stylesheet", true});
    if (given[1] & DIR2_XSD) out.push_back({"XSD", true});
    // HelperMacro ... ExtensibleUseType; NonUnionOpenType is written after SampleCode.
    std::vector<std::string> flags;
    const uint32_t flag_given[3] = {0, given[1] & ~uint32_t(DIR2_BMPSTRING | DIR2_UNIVERSALSTRING), 0};
    directive_flag_texts(words, flag_given, flags);
    for (const std::string& flag : flags) out.push_back({flag, true});
    if (given[2] & DIR3_SAMPLE_CODE) {
        std::string text = (words[2] & DIR3_SAMPLE_CODE) ? "SampleCode" : "NoSampleCode";
        if ((words[2] & DIR3_SAMPLE_CODE) && directive_state.sample_code_mode == 2) text += " pdus";
        if ((words[2] & DIR3_SAMPLE_CODE) && directive_state.sample_code_mode == 3) text += " values";
        out.push_back({text, true});
    }
    if (directive_state.sample_code_count > 0)
        out.push_back({"SampleCode count:" + std::to_string(directive_state.sample_code_count), true});
    if ((given[2] & DIR3_NON_UNION_OPEN_TYPE) && (words[2] & DIR3_NON_UNION_OPEN_TYPE))
        out.push_back({"NonUnionOpenType", true});
    if (directive_state.shortennames_given)
        out.push_back({"SHORTENNAMES " + std::to_string(directive_state.shortennames_length), false});
    if (given[1] & DIR2_HELPER_DEFAULT_POINTER) {
        out.push_back({"POINTER", false});
    } else if (given_a & DIR1_POINTER) {
        out.push_back({(word_a & DIR1_POINTER) ? "POINTER" : "NOPOINTER", false});
    }
    if (directive_state.suppressed != nullptr) {
        // The list holds the last number given first: written in the order given. Each
        // is the four digits kept of the message's name, as a number (a number with a
        // leading zero draws a warning when it is read again).
        std::vector<std::string> numbers;
        for (message_number_cell* cell = directive_state.suppressed; cell != nullptr; cell = cell->next) {
            int number = 0;
            for (char digit : cell->number)
                number = number * 10 + (digit >= '0' && digit <= '9' ? digit - '0' : 0);
            numbers.insert(numbers.begin(), std::to_string(number));
        }
        std::string text = "SUPPRESS ";
        for (size_t i = 0; i < numbers.size(); ++i)
            text += (i > 0 ? ", " : "") + numbers[i];
        out.push_back({text, false});
    }
    target_directives(target, out);
    representation_directives(out);
    // The other local-directive rows of the global word (the representation rows, and
    // ENCODED, DLINKED-PLUS and POINTER written above, are not repeated).
    std::vector<std::string> rows;
    uint32_t written = DIR1_ONECHAR | DIR1_POINTER | DIR1_VARYING | DIR1_PADDED | DIR1_NULLTERM | DIR1_UNBOUNDED |
                       DIR1_ARRAY | DIR1_LINKED | DIR1_DLINKED_PLUS | DIR1_ENCODED | DIR1_DLINKED;
    directive_row_texts(word_a, given_a, written, rows);
    for (const std::string& row : rows) out.push_back({row, false});
    return out;
}

} // namespace

void print_global_directives(bool directives_file) {
    std::vector<global_directive> directives = global_directive_texts();
    if (directives.empty()) return;
    if (directives_file) {
        for (const global_directive& d : directives)
            listing_raw(("\n--<VYR." + d.text + ">--").c_str());
        return;
    }
    std::vector<std::string> shared;
    for (const global_directive& d : directives)
        if (!d.vendor_only) shared.push_back(d.text);
    if (!shared.empty()) {
        listing_newline();
        print_directive_comment(shared);
    }
    for (const global_directive& d : directives) {
        if (!d.vendor_only) continue;
        listing_newline();
        print_directive_comment({"VYR." + d.text});
    }
}
