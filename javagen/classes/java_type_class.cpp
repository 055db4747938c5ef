// The type class skeleton: class heads, the dispatch on the kind, class ends, the
// string, contained-value and object-set classes that the skeleton writes itself.
#include "javagen/classes/java_type_class.h"

#include <cstring>
#include <vector>

#include "compiler/ast/module_record.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "javagen/classes/java_choices.h"
#include "javagen/classes/java_components.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_generate.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_lists.h"
#include "javagen/classes/java_named_numbers.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_toed_methods.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/toed_index.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_value_constructors.h"
#include "javagen/metadata/java_xml_properties.h"

namespace {

// The state of the class being written.
std::vector<const gen_type*> class_stack;
int file_name_length = 5;
bool inner_classes_only = false;
// The outer relation mark (0 none, else the mask found) and the inner scope flag.
uint32_t outer_relation_mark = 0;
bool inner_scope = false;

const char* module_name_of(const gen_type* type) {
    const java_type_marks& marks = java_marks_of(type);
    module_record* module = marks.module != nullptr ? marks.module : type->module;
    return module != nullptr ? module_name_text(module) : "";
}

bool is_pdu(const gen_type* type) {
    return (type->flags & GEN_TYPE_PDU) != 0;
}

// The relation word test: the word of the type's information OR that of the last
// information of its reference chain, under the mask.
uint32_t relation_test(const gen_type* type, uint32_t mask) {
    uint32_t word = type->info != nullptr ? type->info->relation_word : 0;
    const gen_type* end = java_reference_chain_end(type);
    if (end != nullptr && end->info != nullptr) word |= end->info->relation_word;
    return (word & mask) != 0 ? mask : 0;
}

// The first encoder or decoder interface names of the rules in force.
void add_interface(std::string& list, const char* name) {
    list += list.empty() ? " implements " : ", ";
    list += name;
}

// The type of a contents-constrained type's contained value, or none.
const gen_type* contained_type(const gen_type* type) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr) return nullptr;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (field.type != nullptr && !java_kind_is(field.type->kind, KIND_NAMED_ITEMS) &&
            field.type->kind != GK_OCTET_STRING_UNBOUNDED && field.type->kind != JK_HUGE_OCTET_STRING)
            return field.type;
    }
    return nullptr;
}

bool has_named_items(const gen_type* type) {
    const named_item_table* table = static_cast<const named_item_table*>(type->detail);
    return java_kind_is(type->kind, KIND_NAMED_ITEMS) && table != nullptr && table->marker == -1 && table->count > 0;
}

// The named numbers, named bits or enumerators of a class.
void write_named_items(FILE* file, gen_type* type, const char* class_name) {
    if (has_named_items(type) && !inner_classes_only) java_write_named_numbers(file, type, class_name);
}

// The nested classes of the members of a structured type, without anything else (the
// class itself is written elsewhere).
void write_member_classes_only(FILE* file, gen_type* type) {
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        if (field.type == nullptr || (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0) continue;
        java_write_member_class(file, type, const_cast<gen_type*>(java_component_type(&field)));
    }
    java_clear_member_marks(type);
}

void write_structure_members(FILE* file, gen_type* type, const char* class_name) {
    if (inner_classes_only) {
        write_member_classes_only(file, type);
        return;
    }
    java_write_constructors(file, type, class_name, false);
    if (java_marks_exist(type) && java_marks_of(type).instance_of) return;
    // EMBEDDED PDV and CHARACTER STRING keep their components in the run-time class's
    // fields, with its accessors.
    if (type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING) return;
    java_write_component_setup(file, type);
    java_write_component_accessors(file, type);
}

void write_choice_members(FILE* file, gen_type* type, const char* class_name) {
    if (inner_classes_only) {
        write_member_classes_only(file, type);
        return;
    }
    java_write_choice_constants(file, type);
    java_write_choice_get_tag(file, type);
    java_write_choice_members(file, type, class_name);
}

void write_list_members(FILE* file, gen_type* type) {
    java_write_list_members(file, type);
}

// The contained-value methods of a contents-constrained type.
void write_containing_members(FILE* file, gen_type* type) {
    const gen_type* contained = contained_type(type);
    bool own_class = contained != nullptr && java_marks_exist(contained) &&
                     (java_marks_of(contained).has_class || java_marks_of(contained).top_level_class);
    std::string name = own_class ? java_type_class_name(contained, JAVA_NAME_PLAIN) : std::string();
    java_line(file, "// Methods for getting and setting a contained value");
    java_new_line(file);
    if (!name.empty()) {
        file_printf(file, "public %s getContainedValue()", name.c_str());
        java_braced_statement(file, "return (%s)getDecodedValue();", name.c_str());
        file_printf(file, "public void setContainedValue(%s value)", name.c_str());
    } else {
        file_printf(file, "public AbstractData getContainedValue()");
        java_braced_statement(file, "return getDecodedValue();");
        file_printf(file, "public void setContainedValue(AbstractData value)");
    }
    java_braced_statement(file, "setDecodedValue(value);");
}

// The string class of a huge string kind: its constructor over code points.
void write_huge_string_members(FILE* file, const char* class_name) {
    file_printf(file, "public %s(int[] value)", class_name);
    java_braced_statement(file, "super (value);");
}

bool has_component_relation(const gen_type* type) {
    return (type->flags2 & GEN_TYPE2_TABLE_CONSTRAINED) != 0;
}

// The members between head and end of a class by its writer.
void write_members(FILE* file, gen_type* type, const char* class_name, java_member_writer writer) {
    switch (writer) {
    case WRITE_NAMED_ITEMS:
        write_named_items(file, type, class_name);
        break;
    case WRITE_STRUCTURE:
    case WRITE_OBJECT_CLASS:
        write_structure_members(file, type, class_name);
        break;
    case WRITE_CHOICE:
        write_choice_members(file, type, class_name);
        break;
    case WRITE_LIST:
        write_list_members(file, type);
        break;
    case WRITE_HUGE_STRING:
        write_huge_string_members(file, class_name);
        break;
    case WRITE_CONTAINING:
        write_containing_members(file, type);
        break;
    case WRITE_OPEN_TYPE:
        if (has_component_relation(type) && !inner_classes_only) java_write_constrained_open_type(file, type, class_name);
        break;
    default:
        break;
    }
}

// Writes the object-set class of an information object class, in a file of its own.
void write_object_set_class(gen_type* type, const char* object_class) {
    std::string set_class = std::string(object_class) + "_OSET";
    bool toed = flag_on(flag::toed);
    bool indexing = flag_on(flag::indexinfoobjectsets) && !toed;
    const char* base = indexing ? "IndexedInfoObjectSet" : "InfoObjectSet";
    java_level = 0;
    file_name_length = 5;
    FILE* file = java_open_type_file(type, set_class.c_str());
    java_file_uses_runtime = true;
    javadoc_class(file, set_class.c_str(), base, module_name_of(type), "");
    java_new_line(file);
    if (!toed) {
        file_printf(file, "public class %s extends %s {", set_class.c_str(), base);
    } else if (type->unique_field != nullptr) {
        std::string key = java_component_class(type->unique_field, type, JAVA_NAME_PLAIN, true);
        file_printf(file, "public class %s extends InfoObjectHashSet<%s, %s> {", set_class.c_str(), key.c_str(),
                    object_class);
    } else {
        file_printf(file, "public class %s extends %s<%s> {", set_class.c_str(), base, object_class);
    }
    ++java_level;
    java_new_line(file);
    java_write_default_constructor(file, set_class.c_str());
    javadoc_line(file, " * Construct with components");
    size_t width = size_t(java_level) * 4 + 20 + set_class.size() + std::strlen(object_class) + 11;
    bool objects_and_flags = width <= 79;
    file_printf(file, objects_and_flags ? "public %s(%s[] objects, int flags," : "public %s(%s[] objects,",
                set_class.c_str(), object_class);
    java_level += 4;
    java_line(file, objects_and_flags ? "String modname, String osetname)" : "int flags, String modname, String osetname)");
    java_level -= 4;
    java_open_brace(file);
    file_printf(file, "super(objects, flags, modname, osetname);");
    if (indexing) {
        java_line(file, "if (oset_indexprocedure != null)");
        ++java_level;
        java_line(file, "oset_indexprocedure.create(this);");
        --java_level;
    }
    java_close_brace(file);
    if (indexing) {
        java_line(file, "// Methods to index the information object set.");
        java_new_line(file);
        file_printf(file, "public static void setIndexProcedure(IndexProcedure procedure)");
        java_braced_statement(file, "oset_indexprocedure = procedure;");
        file_printf(file, "public static IndexProcedure getIndexProcedure()");
        java_braced_statement(file, "return oset_indexprocedure;");
        const structure_info* structure = static_cast<const structure_info*>(type->detail);
        for (int32_t i = 0; structure != nullptr && i < structure->field_count; ++i) {
            const gen_field& field = structure->fields[i];
            if ((field.flags & GEN_FIELD_UNIQUE) == 0) continue;
            file_printf(file, "public boolean indexBy%s(Index index)", java_member_name(&field));
            java_braced_statement(file, "return createIndex(%d, index);", int(field.index));
        }
    }
    if (toed) {
        java_write_oset_typeinfo(file, type, set_class.c_str());
        javadoc_line(file, " * Create an instance of the class that SEQUENCE OF/SET OF holds");
        file_printf(file, "public AbstractData createInstance()");
        java_braced_statement(file, "return (AbstractData)new %s();", object_class);
        javadoc_line(file, " * Clone 'this' object");
        file_printf(file, "public %s clone() {", set_class.c_str());
        ++java_level;
        java_line_printf(file, "%s copy = (%s)super.clone();", set_class.c_str(), set_class.c_str());
        java_line(file, "copy.elements = cloneElements();");
        java_line(file, "return copy;");
        --java_level;
        java_line(file, "}");
    }
    --java_level;
    java_line_printf(file, "} // End class definition for %s\n", set_class.c_str());
    java_close_type_file(file);
}

// The class of a type that derives from another named type's class: constructors and
// the class end only.
void write_derived_class(gen_type* type, const char* class_name, const gen_type* base_type, bool top_level) {
    std::string base = java_type_class_name(base_type, JAVA_NAME_PLAIN);
    if (top_level) {
        java_begin_type_class(type, "public class", class_name, base, nullptr);
    } else {
        java_write_class_head(java_current_file.stream, type, "public static class", class_name, base, nullptr);
    }
    FILE* file = java_current_file.stream;
    // The class head wrote the constructors by kind; a structure adds its component ones,
    // a CHOICE its factory methods.
    if (java_kind_is(type->kind, KIND_STRUCTURE)) java_write_constructors(file, type, class_name, true);
    if (type->kind == GK_CHOICE) java_write_choice_factories(file, type, class_name);
    java_end_type_class(type, class_name);
    if (top_level) java_close_type_file(file);
}

// A second class name: the same class once more under it, extending the first.
void write_alias_class(gen_type* type, const char* class_name) {
    const java_type_marks& marks = java_marks_of(type);
    if (marks.second_class_name == nullptr || std::strcmp(marks.second_class_name, class_name) == 0) return;
    FILE* file = java_begin_type_class(type, "public class", marks.second_class_name, class_name, nullptr);
    if (java_kind_is(type->kind, KIND_STRUCTURE)) java_write_constructors(file, type, marks.second_class_name, true);
    if (type->kind == GK_CHOICE) java_write_choice_factories(file, type, marks.second_class_name);
    java_end_type_class(type, marks.second_class_name);
    java_close_type_file(file);
}

} // namespace

const gen_type* java_current_class_type() {
    return class_stack.empty() ? nullptr : class_stack.back();
}

bool java_inner_classes_only() {
    return inner_classes_only;
}

bool java_write_member_class(FILE* file, const gen_type* owner, gen_type* member) {
    if (member == nullptr || member == owner || !java_marks_exist(member)) return false;
    java_type_marks& marks = java_marks_of(member);
    bool inner = marks.enclosing_class == owner && marks.has_class && marks.class_name != nullptr;
    if (!inner) {
        if (relation_test(member, 1) != 0) inner_scope = true;
        return false;
    }
    if (marks.class_written) return false;
    marks.class_written = true;
    java_write_nested_class(file, member, marks.class_name);
    return true;
}

void java_clear_member_marks(const gen_type* owner) {
    auto clear = [](const gen_type* member) {
        if (member != nullptr && java_marks_exist(member)) java_marks_of(member).class_written = false;
    };
    if (java_kind_is(owner->kind, KIND_LIST)) {
        const gen_type* element = static_cast<const gen_type*>(owner->detail);
        clear(element);
        if (element != nullptr) clear(java_deferred_content(element));
        return;
    }
    if (!java_kind_is(owner->kind, KIND_STRUCTURE | KIND_CHOICE)) return;
    const structure_info* structure = static_cast<const structure_info*>(owner->detail);
    for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
        if (structure->fields[i].type != nullptr) clear(java_component_type(&structure->fields[i]));
}

void java_type_class_reset() {
    class_stack.clear();
    file_name_length = 5;
    inner_classes_only = false;
    outer_relation_mark = 0;
    inner_scope = false;
}

std::string java_interfaces_list(const gen_type* type) {
    bool encoder = !flag_on(flag::decodeonly);
    bool decoder = !flag_on(flag::encodeonly);
    // An object of a class with a unique field answers its key, by which the set of the
    // class (an InfoObjectHashSet) finds it.
    std::string list;
    if (type->kind == GK_CLASS && type->unique_field != nullptr)
        add_interface(list,
                      ("UniqueKey<" + java_component_class(type->unique_field, type, JAVA_NAME_PLAIN, true) + ">").c_str());
    if (!encoder && !decoder) return list;
    auto pair = [&list, encoder, decoder](const char* encodable, const char* decodable) {
        if (encoder && encodable != nullptr) add_interface(list, encodable);
        if (decoder && decodable != nullptr) add_interface(list, decodable);
    };
    if (flag_on(flag::ber)) pair("BEREncodable", "BERDecodable");
    if (flag_on(flag::der)) pair("DEREncodable", flag_on(flag::ber) ? nullptr : "BERDecodable");
    if (flag_on(flag::oer) || flag_on(flag::coer)) pair("OEREncodable", "OERDecodable");
    if (flag_on(flag::json)) pair("JSONEncodable", "JSONDecodable");
    if (flag_on(flag::xer) || flag_on(flag::cxer)) pair("XEREncodable", "XERDecodable");
    if (flag_on(flag::per) || flag_on(flag::uper)) pair("PEREncodable", "PERDecodable");
    return list;
}

void java_write_class_head(FILE* file, gen_type* type, const char* keyword, const char* class_name,
                           const std::string& base_class, const char* type_parameter) {
    std::string parameter = type_parameter != nullptr ? std::string("<") + type_parameter + ">" : "";
    std::string interfaces = flag_on(flag::toed) ? java_interfaces_list(type) : "";
    class_stack.push_back(type);
    javadoc_class(file, class_name, base_class, module_name_of(type), "");
    if (java_level == 0) java_new_line(file);
    bool nested = std::strstr(keyword, "static") != nullptr;
    if (java_kind_is(type->kind, KIND_ENUMERATED)) {
        // A class that another class extends (an alias of the type) cannot be final.
        bool extended = java_marks_exist(type) && java_marks_of(type).extended;
        file_printf(file, "public%s%s class %s extends %s%s%s {", nested ? " static" : "", extended ? "" : " final",
                    class_name, base_class.c_str(), parameter.c_str(), interfaces.c_str());
    } else {
        bool abstract_class = java_marks_exist(type) && java_marks_of(type).abstract_class;
        file_printf(file, abstract_class ? "abstract %s %s extends %s%s%s {" : "%s %s extends %s%s%s {", keyword,
                    class_name, base_class.c_str(), parameter.c_str(), interfaces.c_str());
    }
    ++java_level;
    file_name_length += int(std::strlen(class_name)) + 1;
    if (file_name_length > JAVA_CLASS_FILE_NAME_LIMIT) report_warning(0, 0, msg::C1258W, class_name);
    bool instance_of = java_marks_exist(type) && java_marks_of(type).instance_of;
    if (!flag_on(flag::toed) && (type->kind == GK_SET || type->kind == GK_SEQUENCE) &&
        java_derived_from(type) == nullptr)
        java_write_userfield_primitives(file, type);
    // A class inherits its fields only from the class of the type it derives from; one that
    // extends the run-time class (a nested tagged EXTERNAL, say) declares its own.
    bool inherits_fields = java_derived_from(type) != nullptr && base_class != java_runtime_class_name(type);
    if (flag_on(flag::toed) &&
        ((type->kind == GK_SEQUENCE && !instance_of) || type->kind == GK_SET || type->kind == GK_CLASS) &&
        !inherits_fields)
        java_write_public_fields(file, type);
    java_write_class_ctors(file, type, class_name);
    java_write_application_named_numbers(file, type);
}

FILE* java_begin_type_class(gen_type* type, const char* keyword, const char* class_name, const std::string& base_class,
                            const char* type_parameter) {
    java_level = 0;
    file_name_length = 5;
    outer_relation_mark = 0;
    inner_scope = false;
    FILE* file = java_open_type_file(type, class_name);
    if (java_kind_is(type->kind, KIND_STRUCTURE | KIND_CHOICE) || type->kind == GK_SET_OF_UNBOUNDED ||
        type->kind == GK_SEQUENCE_OF_UNBOUNDED)
        outer_relation_mark = relation_test(type, 2);
    java_write_class_head(file, type, keyword, class_name, base_class, type_parameter);
    return file;
}

void java_end_type_class(gen_type* type, const char* class_name) {
    FILE* file = java_current_file.stream;
    // The coder methods come first among the time-optimized class methods.
    if (flag_on(flag::toed)) toed_write_type_coders(file, type);

    if (!flag_on(flag::toed)) {
        java_write_type_metadata(file, type);
    } else {
        java_write_toed_class_members(file, type, class_name);
    }
    const gen_type* base = java_derived_from(type);
    if (is_pdu(type)) {
        javadoc_line(file, " * The type is a PDU");
        file_printf(file, "public boolean isPDU()");
        java_braced_statement(file, "return true;");
        if (flag_on(flag::toed)) {
            javadoc_internal_use(file, nullptr, 2, false);
            java_line(file, "public static final ASN1Type _type = new ASN1Type() {");
            ++java_level;
            java_line(file, "public AbstractData newInstance()");
            java_line(file, "{");
            ++java_level;
            if (java_kind_is(type->kind, KIND_ENUMERATED)) {
                const named_item_table* table = static_cast<const named_item_table*>(type->detail);
                const char* first = table != nullptr && table->count > 0 ? java_item_name(&table->items[0]) : nullptr;
                java_line_printf(file, "return %s.%s;", class_name, first != nullptr ? first : "null");
            } else {
                java_line_printf(file, "return new %s();", class_name);
            }
            --java_level;
            java_line(file, "}");
            --java_level;
            java_line(file, "};");
            java_new_line(file);
            java_file_uses_runtime = true;
        }
    }
    bool not_encodable = java_marks_exist(type) && java_marks_of(type).not_encodable;
    bool base_not_encodable = base != nullptr && java_marks_exist(base) && java_marks_of(base).not_encodable;
    if (not_encodable && !base_not_encodable) {
        javadoc_line(file, " * The type is not encodable");
        file_printf(file, "public boolean isEncodable()");
        java_braced_statement(file, "return false;");
    }
    if (flag_on(flag::xer) || flag_on(flag::cxer))
        java_write_xml_properties(file, type, (flag_on(flag::xsl) || flag_on(flag::dtd)) && is_pdu(type));
    --java_level;
    java_line_printf(file, "} // End class definition for %s\n", class_name);
    if (!class_stack.empty()) class_stack.pop_back();
}

void java_write_type_class(bool nested_mode, gen_type* type, const char* class_name) {
    java_type_marks& marks = java_marks_of(type);
    if (!nested_mode) {
        if (marks.class_written || class_name == nullptr) return;
        marks.class_written = true;
        java_current_module = marks.module != nullptr ? marks.module : type->module;
    }
    const gen_type* base_type = java_derived_from(type);
    bool base_is_plain =
        base_type != nullptr && (java_kind_is(type->kind, KIND_OPEN_TYPE) || type->kind == GK_OID_ARRAY ||
                                 type->kind == GK_OID_LINKED || type->kind == GK_OID_UNBOUNDED);
    if (base_type != nullptr && !base_is_plain) {
        if (nested_mode) {
            // The inner classes of a derived type are those of the type it derives from.
            return;
        }
        write_derived_class(type, class_name, base_type, true);
        write_alias_class(type, class_name);
        return;
    }
    const java_kind_row& row = java_kind(type->kind);
    java_member_writer writer = row.top_level;
    if (writer == WRITE_NO_CLASS) return;
    if (writer == WRITE_BASE_NAME) {
        marks.class_name = dupstr(java_runtime_class_name(type).c_str());
        marks.has_class = false;
        return;
    }
    if (writer == WRITE_OPEN_TYPE && !has_component_relation(type)) writer = WRITE_NOTHING;
    if (nested_mode) {
        inner_classes_only = true;
        write_members(java_current_file.stream, type, class_name, writer);
        inner_classes_only = false;
        return;
    }
    std::string base = java_runtime_class_name(type);
    FILE* file = java_begin_type_class(type, "public class", class_name, base, nullptr);
    write_members(file, type, class_name, writer);
    java_end_type_class(type, class_name);
    java_close_type_file(file);
    if (writer == WRITE_OBJECT_CLASS && (marks.object_set_class || marks.used_as_object_set)) write_object_set_class(type, class_name);
    write_alias_class(type, class_name);
}

void java_write_nested_class(FILE* file, gen_type* type, const char* class_name) {
    const java_kind_row& row = java_kind(type->kind);
    java_member_writer writer = row.nested;
    if (writer == WRITE_NO_CLASS) return;
    if (type->kind == GK_SEQUENCE && java_type_is_external(type) && type->info != nullptr &&
        type->info->c_name != nullptr) {
        java_file_uses_runtime = true;
        return;
    }
    if (writer == WRITE_BASE_NAME) {
        java_type_marks& marks = java_marks_of(type);
        marks.class_name = dupstr(java_runtime_class_name(type).c_str());
        marks.has_class = false;
        return;
    }
    uint32_t saved_outer = outer_relation_mark;
    bool structured = java_kind_is(type->kind, KIND_STRUCTURE | KIND_CHOICE) && !java_marks_of(type).instance_of;
    if (outer_relation_mark == 0 &&
        (java_kind_is(type->kind, KIND_STRUCTURE | KIND_CHOICE) || type->kind == GK_SET_OF_UNBOUNDED ||
         type->kind == GK_SEQUENCE_OF_UNBOUNDED))
        outer_relation_mark = relation_test(type, 2);
    bool kept_scope = inner_scope;
    if (structured) inner_scope = false;
    if (java_marks_of(type).instance_of) inner_scope = true;
    if (!inner_classes_only) {
        java_write_class_head(file, type, "public static class", class_name, java_runtime_class_name(type), nullptr);
    }
    write_members(file, type, class_name, writer);
    if (structured) {
        uint32_t found = 0;
        if (inner_scope)
            for (uint32_t mask : {2u, 4u, 1u})
                if (found == 0) found = relation_test(type, mask);
        if (inner_scope && inner_classes_only && found != 2 && found != 4 && type->info != nullptr)
            type->info->relation_word = 2;
        if (inner_scope) {
            if (saved_outer == 0 && found == 4) inner_scope = kept_scope;
        } else if (saved_outer == 2) {
            inner_scope = kept_scope;
        }
    }
    if (!inner_classes_only) java_end_type_class(type, class_name);
    outer_relation_mark = saved_outer;
}
