// The effective-constraint constants of time-optimized classes and their `__Tag` table.
// The coder methods of such a class read the constraints they need from static
// constants: "_cBounds_" (size bounds of a BIT STRING, value range of a huge INTEGER),
// "_cEPAInfo_" (effective permitted alphabet of a known-multiplier string), "_cTmInfo_"
// (property settings of a TIME type), each followed by the component's field name, by
// "element" for a list's element, or by nothing for the class's own type. A component's
// constant whose value is that of the class of its named base type refers to that
// class's constant instead of repeating it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_common.h"
#include "javagen/classes/java_toed_methods.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_time_metadata.h"
#include "javagen/metadata/java_type_descriptor.h"

namespace {

bool bit_string_kind(int kind) {
    return (kind >= GK_BIT_STRING_PADDED_INT && kind <= GK_BIT_STRING_VARYING) || kind == GK_BIT_STRING_UNBOUNDED_LINKED ||
           kind == GK_BIT_STRING_VARYING_LINKED || kind == GK_BIT_STRING_UNBOUNDED_DLINKED ||
           kind == GK_BIT_STRING_VARYING_DLINKED;
}

bool char_string_kind(int kind) {
    return (kind >= GK_CHAR_STRING_PADDED && kind <= GK_CHAR_STRING_UNBOUNDED) ||
           (kind >= GK_CHAR_STRING_VARYING_LINKED && kind <= GK_CHAR_STRING_UNBOUNDED_LINKED) ||
           (kind >= GK_CHAR_STRING_VARYING_DLINKED && kind <= GK_CHAR_STRING_UNBOUNDED_DLINKED) || kind == GK_BMP_STRING ||
           kind == GK_UNIVERSAL_STRING || kind == GK_CHAR_STRING_ONECHAR || kind == GK_STORED_CHAR_STRING ||
           kind == GK_STORED_BMP_STRING || kind == GK_STORED_UTF8_STRING;
}

bool has_named_bits(const gen_type* type) {
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return table != nullptr && table->marker == -1 && table->count > 0;
}

// Any flag of the option word that holds flags 32 to 63.
bool second_word_set() {
    return options.groups[1].value != 0;
}

// The text that a writer of a constant's value writes, at the level of the value.
template <typename Writer>
std::string value_text(Writer write) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) return std::string();
    write(memory);
    std::fclose(memory);
    std::string text(buffer != nullptr ? buffer : "", size);
    std::free(buffer);
    return text;
}

// The named base type of a component type: the type itself when it has a class of its
// own, else the end of its reference chain when that type has one; never the class
// being written.
const gen_type* named_base(const gen_type* type) {
    auto own_class = [](const gen_type* t) {
        if (t == nullptr || t == java_current_class_type() || !java_marks_exist(t)) return false;
        const java_type_marks& marks = java_marks_of(t);
        return (marks.has_class || marks.top_level_class) && marks.class_name != nullptr;
    };
    if (own_class(type)) return type;
    for (const gen_type* t : {java_reference_target(type), java_derived_from(type), java_reference_chain_end(type)})
        if (t != nullptr && t != type && own_class(t)) return t;
    return nullptr;
}

// One constant: the Javadoc, the declaration and its value one level deeper, taken from
// the named base type's class when its value is the same.
template <typename Writer>
void write_constant(FILE* file, const gen_type* type, const char* suffix, const char* javadoc, const char* java_type,
                    const char* prefix, Writer write) {
    javadoc_internal_use(file, javadoc, 2, true);
    file_printf(file, "public static final %s %s%s = ", java_type, prefix, suffix != nullptr ? suffix : "");
    ++java_level;
    std::string own = value_text([&](FILE* f) { write(f, type); });
    const gen_type* base = suffix != nullptr ? named_base(type) : nullptr;
    if (base != nullptr && value_text([&](FILE* f) { write(f, base); }) == own) {
        java_line_printf(file, "%s.%s;", java_qualified_name(base).c_str(), prefix);
    } else {
        std::fputs(own.c_str(), file);
    }
    --java_level;
    java_new_line(file);
}

void write_effective_constants(FILE* file, const gen_type* type, const char* suffix) {
    int kind = type->kind;
    if (bit_string_kind(kind)) {
        if (type->info != nullptr && type->info->root_sizes != nullptr)
            write_constant(file, type, suffix, " * Effective size constraint", "Bounds", "_cBounds_",
                           [](FILE* f, const gen_type* t) { java_write_bounds(f, t, 0); });
        if (suffix != nullptr) return;
        write_constant(file, type, suffix, " * The list of named bits", "MemberList", "_cBitList_",
                       [](FILE* f, const gen_type* t) { java_write_named_bit_list(f, t); });
        javadoc_line(file, " * Returns the named bit list for this Bit String type");
        file_printf(file, "public MemberList getNamedBits()");
        java_line(file, "{");
        java_line(file, "    return _cBitList_;");
        java_line(file, "}");
        java_new_line(file);
    } else if (char_string_kind(kind)) {
        write_constant(file, type, suffix, " * Effective permitted alphabet", "EPAInfo", "_cEPAInfo_",
                       [](FILE* f, const gen_type* t) { java_write_pa_info(f, t); });
    } else if (kind == GK_HUGE_INTEGER) {
        if (type->info == nullptr || type->info->root_values == nullptr) return;
        write_constant(file, type, suffix, " * Effective value range", "HugeBounds", "_cBounds_",
                       [](FILE* f, const gen_type* t) { java_write_huge_bounds(f, t, 0); });
    } else if (kind == GK_TIME) {
        write_constant(file, type, suffix, " * Effective property settings", "TimeInfo", "_cTmInfo_",
                       [](FILE* f, const gen_type* t) {
                           java_line(f, "new TimeInfo(");
                           ++java_level;
                           java_write_time_settings_arg(f, t);
                           file_printf(f, ",");
                           java_new_line(f);
                           java_write_per_time(t, f);
                           --java_level;
                           java_line(f, ");");
                       });
    }
}

// Whether the walk writes the constants of a type of this kind.
bool constants_wanted(const gen_type* type) {
    int kind = type->kind;
    if (bit_string_kind(kind))
        return has_named_bits(type) && (flag_on(flag::ber) || flag_on(flag::per) || second_word_set());
    if (char_string_kind(kind))
        return (flag_on(flag::per) || flag_on(flag::uper)) && is_known_multiplier_string(type);
    if (kind == GK_HUGE_INTEGER) return flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::oer);
    return kind == GK_TIME;
}

const gen_type* contained_of(const gen_type* type) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr || structure->field_count < 2) return nullptr;
    return structure->fields[1].type;
}

void write_tag_table(FILE* file, const std::vector<toed_member>& members) {
    javadoc_internal_use(file, " * Hashtable for tags", 0, false);
    java_line(file, "public static enum __Tag");
    java_line(file, "{");
    ++java_level;
    for (const toed_member& m : members)
        java_line_printf(file, "__%s(\"%s\"),", m.name, m.identifier);
    java_line(file, "_null_(\"_null_\");");
    java_line(file, "private String tag;");
    java_line(file, "private static java.util.HashMap<String, __Tag> map =");
    java_line_printf(file, "    new java.util.HashMap<String, __Tag>(%zu);", members.size() + 1);
    java_line(file, "private __Tag(String tag) {");
    java_line(file, "    this.tag = tag;");
    java_line(file, "}");
    java_line(file, "private String getTag() {");
    java_line(file, "    return tag;");
    java_line(file, "}");
    javadoc_internal_use(file, nullptr, 1, false);
    java_line(file, "public static __Tag getTagSub(String tag) {");
    java_line(file, "    return map.get(tag);");
    java_line(file, "}");
    java_line(file, "static {");
    java_line(file, "    for (__Tag t:values())");
    java_line(file, "\tmap.put(t.getTag(), t);");
    java_line(file, "}");
    --java_level;
    java_line(file, "}");
    java_new_line(file);
}

void write_type_constants(FILE* file, const gen_type* type, const char* suffix, int depth) {
    if (type == nullptr || depth > 8) return;
    int kind = type->kind;
    if ((kind == GK_SET || kind == GK_SEQUENCE || kind == GK_CHOICE) && suffix == nullptr) {
        std::vector<toed_member> members = kind == GK_CHOICE ? java_toed_alternatives(type) : java_toed_components(type);
        for (const toed_member& m : members)
            write_type_constants(file, m.type, m.name, depth + 1);
        bool xml = flag_on(flag::xer) || flag_on(flag::cxer);
        bool json = flag_on(flag::json);
        if ((kind != GK_SEQUENCE || json) && (xml || json) && members.size() >= 2) write_tag_table(file, members);
        return;
    }
    if (java_toed_list_kind(kind) && suffix == nullptr) {
        write_type_constants(file, java_toed_element(type), "element", depth + 1);
        return;
    }
    if (kind == GK_CONTENTS_WRAPPER) {
        const gen_type* contained = contained_of(type);
        if (contained != nullptr && contained->kind != GK_CONTENTS_WRAPPER)
            write_type_constants(file, contained, suffix, depth + 1);
        return;
    }
    if (constants_wanted(type)) write_effective_constants(file, type, suffix);
}

} // namespace

void java_write_type_constants_entry(FILE* file, const gen_type* type, const char* suffix) {
    if (!flag_on(flag::toed)) return;
    write_type_constants(file, type, suffix, 0);
}
