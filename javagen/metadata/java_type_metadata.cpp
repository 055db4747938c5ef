// Type names, descriptor flags and descriptor accessors.
#include "javagen/metadata/java_type_metadata.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/module_record.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/information_object_fields.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_type_class.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_relation_keys.h"

namespace {

std::unordered_map<const gen_type*, int32_t> outermost_numbers;
int32_t next_outermost_number = 0;

// The built-in names that the naming pass gives to the compiler's own structures.
bool representation_name(const char* name) {
    return name != nullptr && (std::strcmp(name, "EmbeddedPDV") == 0 || std::strcmp(name, "UnrestrCharacterString") == 0 ||
                               std::strcmp(name, "InstanceOf") == 0 || std::strcmp(name, "External") == 0);
}

bool instance_of(const gen_type* type) {
    return java_marks_exist(type) && java_marks_of(type).instance_of;
}

// The contained type of a contents-constrained type, else the type itself.
const gen_type* through_containing(const gen_type* type) {
    if (type == nullptr || type->kind != GK_CONTENTS_WRAPPER) return type;
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr || structure->field_count < 2) return type;
    return structure->fields[1].type != nullptr ? structure->fields[1].type : type;
}

// The ASN.1 names of the string and time codes.
const char* string_code_name(int code) {
    static const struct {
        int code;
        const char* name;
    } names[] = {
        {7, "ObjectDescriptor"}, {11, "UTF8String"},     {12, "UTF8String16"},   {13, "UTF8String32"},
        {14, "TIME"},            {18, "NumericString"},  {19, "PrintableString"}, {20, "TeletexString"},
        {21, "VideotexString"},  {22, "IA5String"},      {23, "UTCTime"},        {24, "GeneralizedTime"},
        {25, "GraphicString"},   {26, "VisibleString"},  {27, "GeneralString"},  {28, "UniversalString"},
        {30, "BMPString"},       {31, "DATE"},           {32, "TIME-OF-DAY"},    {33, "DATE-TIME"},
        {34, "DURATION"},        {35, "OID-IRI"},        {36, "RELATIVE-OID-IRI"},
    };
    for (const auto& row : names)
        if (row.code == code) return row.name;
    return nullptr;
}

// The ASN.1 name of a type's kind; character-string and time kinds by their string class.
std::string kind_asn1_name(const gen_type* type) {
    if (java_kind_is(type->kind, KIND_CHARACTERS)) {
        if (const char* name = string_code_name(java_string_class_index(type))) return name;
    }
    switch (type->kind) {
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
    case GK_HUGE_INTEGER:
        return "INTEGER";
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
    case JK_HUGE_BIT_STRING:
        return "BIT STRING";
    case GK_NULL:
        return "NULL";
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        return "ENUMERATED";
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        return "REAL";
    case GK_BOOLEAN:
        return "BOOLEAN";
    case GK_SET:
        return "SET";
    case GK_SEQUENCE:
        return "SEQUENCE";
    case GK_CHOICE:
        return "CHOICE";
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case JK_HUGE_SET_OF:
        return "SET OF";
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case JK_HUGE_SEQUENCE_OF:
        return "SEQUENCE OF";
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
    case JK_HUGE_OCTET_STRING:
        return "OCTET STRING";
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case JK_NULLTERM_OID:
        return "OBJECT IDENTIFIER";
    case GK_RELATIVE_OID_ENCODED:
        return "RELATIVE-OID";
    case GK_UTC_TIME:
        return "UTCTime";
    case GK_GENERALIZED_TIME:
        return "GeneralizedTime";
    case GK_EMBEDDED_PDV:
        return "EMBEDDED PDV";
    case GK_CHARACTER_STRING:
        return "CHARACTER STRING";
    case GK_OPEN_TYPE_DEFER:
    case GK_OPEN_TYPE_OBJHANDLE:
    case JK_HUGE_DEFERRED:
        return "DEFERRED TYPE";
    default:
        return "ABSTRACT-SYNTAX.&Type";
    }
}

// The name of a named type (its class name), following references; none for a built-in type.
const char* reference_name(const gen_type* type) {
    for (int depth = 0; type != nullptr && depth < 64; ++depth) {
        if (java_assigned_name(type) != nullptr) {
            const char* cls = java_marks_exist(type) ? java_marks_of(type).class_name : nullptr;
            return cls != nullptr ? cls : java_assigned_name(type);
        }
        type = java_reference_target(type);
    }
    return nullptr;
}

// The universal tag number of a kind (0 for kinds without one).
int universal_tag(const gen_type* type) {
    if (java_kind_is(type->kind, KIND_CHARACTERS)) {
        int code = java_string_code(type);
        return code == 11 || code == 13 ? 12 : code;
    }
    switch (type->kind) {
    case GK_BOOLEAN:
        return 1;
    case GK_INTEGER:
    case GK_INTEGER_UNSIGNED:
    case GK_HUGE_INTEGER:
        return 2;
    case GK_BIT_STRING_PADDED_INT:
    case GK_BIT_STRING_PADDED:
    case GK_BIT_STRING_UNBOUNDED:
    case GK_BIT_STRING_VARYING:
    case GK_BIT_STRING_UNBOUNDED_LINKED:
    case GK_BIT_STRING_VARYING_LINKED:
    case GK_BIT_STRING_UNBOUNDED_DLINKED:
    case GK_BIT_STRING_VARYING_DLINKED:
    case JK_HUGE_BIT_STRING:
        return 3;
    case GK_OCTET_STRING_UNBOUNDED:
    case GK_OCTET_STRING_VARYING:
    case GK_OCTET_STRING_UNBOUNDED_LINKED:
    case GK_OCTET_STRING_VARYING_LINKED:
    case GK_OCTET_STRING_UNBOUNDED_DLINKED:
    case GK_OCTET_STRING_VARYING_DLINKED:
    case GK_OCTET_STRING_PADDED:
    case JK_HUGE_OCTET_STRING:
        return 4;
    case GK_NULL:
        return 5;
    case GK_OID_ARRAY:
    case GK_OID_LINKED:
    case GK_OID_UNBOUNDED:
    case GK_OID_ENCODED:
    case JK_NULLTERM_OID:
        return 6;
    case GK_REAL:
    case GK_REAL_DECIMAL:
    case GK_REAL_MIXED:
        return 9;
    case GK_ENUMERATED:
    case GK_ENUMERATED_UNSIGNED:
        return 10;
    case GK_EMBEDDED_PDV:
        return 11;
    case GK_RELATIVE_OID_ENCODED:
        return 13;
    case GK_SEQUENCE:
    case GK_SEQUENCE_OF_ARRAY:
    case GK_SEQUENCE_OF_LINKED:
    case GK_SEQUENCE_OF_UNBOUNDED:
    case GK_SEQUENCE_OF_DLINKED:
    case JK_HUGE_SEQUENCE_OF:
        return 16;
    case GK_SET:
    case GK_SET_OF_ARRAY:
    case GK_SET_OF_LINKED:
    case GK_SET_OF_UNBOUNDED:
    case GK_SET_OF_DLINKED:
    case JK_HUGE_SET_OF:
        return 17;
    case GK_UTC_TIME:
        return 23;
    case GK_GENERALIZED_TIME:
        return 24;
    case GK_CHARACTER_STRING:
        return 29;
    default: return 0;
    }
}

// Whether the constraint list of a type ends in an extensible element.
bool extensible_constraint(const gen_type* type) {
    for (const constraint_node* e = type->info != nullptr ? type->info->constraints : nullptr; e != nullptr; e = e->next)
        if (e->kind == CONSTRAINT_EXTENSIBLE) return true;
    return false;
}

uint32_t relation_word_of(const gen_type* type) {
    uint32_t word = type->info != nullptr ? type->info->relation_word : 0;
    const gen_type* end = java_reference_chain_end(type);
    if (end != nullptr && end != type && end->info != nullptr) word |= end->info->relation_word;
    return word;
}

bool deferred_kind(int32_t kind) {
    return kind == GK_OPEN_TYPE_DEFER || kind == GK_OPEN_TYPE_OBJHANDLE || kind == JK_HUGE_DEFERRED;
}

} // namespace

void java_write_qname(FILE* file, const char* name_space, const char* local_name, const char* prefix, bool comma) {
    java_line(file, "new QName (", prefix);
    ++java_level;
    java_line_printf(file, "\"%s\",", name_space != nullptr ? name_space : "");
    java_line_printf(file, "\"%s\"", local_name != nullptr ? local_name : "");
    --java_level;
    java_line(file, comma ? ")," : ")");
}

void java_write_type_qname(FILE* file, const gen_type* type) {
    if (!flag_on(flag::debug)) {
        java_line(file, "null,");
        return;
    }
    type = through_containing(type);
    const char* name = reference_name(type);
    bool builtin = representation_name(name) && (std::strcmp(name, "InstanceOf") != 0 || instance_of(type));
    if (name != nullptr && !builtin) {
        const java_type_marks& marks = java_marks_of(type);
        const module_record* module = marks.module != nullptr ? marks.module : type->module;
        java_write_qname(file, module != nullptr ? module_name_text(module) : "", name, "", true);
        return;
    }
    std::string local = name != nullptr && std::strcmp(name, "External") == 0 ? "EXTERNAL"
                        : instance_of(type)                                  ? "INSTANCE OF"
                                                                             : kind_asn1_name(type);
    java_write_qname(file, "builtin", local.c_str(), "", true);
}

uint32_t java_typeinfo_flags(const gen_type* type) {
    bool ber = flag_on(flag::ber), der = flag_on(flag::der), cer = flag_on(flag::cer);
    bool per = flag_on(flag::per) || flag_on(flag::uper);
    uint32_t flags = 0x10;
    if (!ber && !der && !cer) flags |= 0x08;
    if (!per) flags |= 0x01;
    if (!flag_on(flag::exer)) flags |= 0x2000;
    if (!flag_on(flag::xer) && !flag_on(flag::cxer) && !flag_on(flag::exer)) flags |= 0x1000;
    if (!flag_on(flag::oer) && !flag_on(flag::coer)) flags |= 0x40000;
    if (der && !ber && !flag_on(flag::per)) flags |= 0x40;
    if (extensible_constraint(type)) flags |= 0x04;
    if (flag_on(flag::constraints) || flag_on(flag::autoencdec)) {
        uint32_t word = relation_word_of(type);
        if ((word & 0x2) != 0) flags |= 0x200;
        if ((word & 0x4) != 0) flags |= 0x100;
    }
    const gen_type* deferred = nullptr;
    if (type->kind == GK_SET_OF_UNBOUNDED || type->kind == GK_SEQUENCE_OF_UNBOUNDED) {
        const gen_type* element = static_cast<const gen_type*>(type->detail);
        if (element != nullptr && deferred_kind(element->kind)) {
            flags |= 0x80;
            deferred = element;
        }
    } else if (deferred_kind(type->kind)) {
        deferred = type;
    }
    if (deferred != nullptr && short_array_count(deferred->tags) == 1) flags |= 0x400;
    if (ber && !per) flags |= 0x800;
    if ((type->kind == GK_EMBEDDED_PDV || type->kind == GK_CHARACTER_STRING) && type->info != nullptr &&
        constraint_tree_has_kind(type->info->constraints, CONSTRAINT_WITH_COMPONENTS))
        flags |= 0x8000;
    if (cer && type->kind == GK_SET) flags |= 0x20000;
    return flags;
}

void java_write_typeinfo_flags(FILE* file, const gen_type* type) {
    java_line_printf(file, "%ld,", static_cast<long>(java_typeinfo_flags(type)));
}

uint32_t java_fieldinfo_flags(const gen_field* component, uint32_t extra) {
    bool optional = (component->flags & GEN_FIELD_OPTIONAL) != 0;
    uint32_t flags = flag_on(flag::debug) ? (optional ? 3 : 2) : (optional ? 1 : 0);
    const gen_type* type = component->type;
    if (type != nullptr && type->info != nullptr && (type->info->relation_word & 0x2) != 0) flags |= 0x04;
    if ((component->flags & JAVA_FIELD_RELATION_KEY) != 0) flags |= 0x10;
    if ((component->flags & 0x800) != 0) flags |= 0x40;
    if (type != nullptr && deferred_kind(type->kind)) {
        flags |= 0x20;
        if ((component->flags & 0x800) != 0 || short_array_count(type->tags) == 1) flags |= 0x40;
    }
    flags |= extra & (0x08 | 0x80);
    if (flag_on(flag::autoencdec) && (component->flags & 0x400000) != 0) flags |= (extra & 0x80) != 0 ? 0x180 : 0x100;
    return flags;
}

void java_write_fieldinfo_flags(const gen_field* component, FILE* file, uint32_t extra, bool comma) {
    java_line_printf(file, "%ld%s", static_cast<long>(java_fieldinfo_flags(component, extra)), comma ? "," : "");
}

void java_write_typeinfo_accessors(FILE* file, const char* class_name) {
    static const char* const texts[][2] = {
        {" * Get the type descriptor (TypeInfo) of 'this' %s object.", "public TypeInfo getTypeInfo()"},
        {" * Get the static type descriptor (TypeInfo) of 'this' %s object.", "public static TypeInfo getStaticTypeInfo()"},
    };
    for (const auto& text : texts) {
        java_line(file, "/**");
        java_line_printf(file, text[0], class_name);
        java_line(file, " */");
        java_line(file, text[1]);
        java_braced_statement(file, "return c_typeinfo;");
    }
}

std::string java_type_metadata_name(const gen_type* type) {
    const char* name = reference_name(type);
    if (name != nullptr && !representation_name(name) && !instance_of(type)) return name;
    return kind_asn1_name(through_containing(type));
}

const gen_type* owning_class_type(const gen_type* type) {
    if (type != nullptr && java_assigned_name(type) != nullptr && java_marks_exist(type)) {
        const java_type_marks& marks = java_marks_of(type);
        if (marks.class_name != nullptr && (marks.top_level_class || marks.has_class)) return type;
    }
    const gen_type* current = java_current_class_type();
    return current != nullptr ? current : type;
}

const gen_type* list_item_type_class_owner(const gen_type* type) {
    if (java_reference_target(type) == nullptr) return owning_class_type(type);
    return java_reference_chain_end(type);
}

std::string nested_type_path(const gen_type* type) {
    std::vector<const char*> names;
    for (const gen_type* level = type; level != nullptr && names.size() < 64;) {
        if (!java_marks_exist(level)) break;
        const java_type_marks& marks = java_marks_of(level);
        names.push_back(marks.class_name != nullptr ? marks.class_name : "");
        level = marks.enclosing_class;
    }
    std::string path;
    for (size_t i = names.size(); i-- > 0;) {
        const char* name = names[i];
        if (i + 1 == names.size() && std::strcmp(name, "UnrestrCharacterString") == 0) name = "EmbeddedPDV";
        path += (path.empty() ? "" : ".") + std::string(name);
    }
    return path;
}

bool type_has_default_tag(const gen_type* type) {
    if (type == nullptr || deferred_kind(type->kind)) return false;
    uint32_t count = short_array_count(type->tags);
    if (count > 1) return false;
    if (count == 0) return true;
    uint16_t tag = type->tags->slots[0];
    return tag_code_class(tag) == 0 && tag_code_number(tag) == universal_tag(type);
}

int32_t outermost_type_number(const gen_type* type) {
    const gen_type* outermost = type;
    for (int depth = 0; outermost != nullptr && depth < 64 && java_marks_exist(outermost); ++depth) {
        const gen_type* enclosing = java_marks_of(outermost).enclosing_class;
        if (enclosing == nullptr) break;
        outermost = enclosing;
    }
    auto known = outermost_numbers.find(outermost);
    if (known != outermost_numbers.end()) return known->second;
    int32_t number = ++next_outermost_number;
    outermost_numbers.emplace(outermost, number);
    return number;
}

void java_type_metadata_reset() {
    outermost_numbers.clear();
    next_outermost_number = 0;
}
