#include "javagen/metadata/java_exer_descriptors.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compiler/basic/files.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_content_model.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/basic/num_value.h"
#include "compiler/encoding/use_union_overlap.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_options.h"
#include "javagen/driver/java_marks.h"
#include "javagen/metadata/java_values.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "javagen/metadata/java_xer_namespaces.h"

namespace {

const exer_type_record* record_of(const gen_type* type) {
    return type != nullptr ? static_cast<const exer_type_record*>(type->exer_record) : nullptr;
}

// A text as a Java string literal through the one literal writer.
void write_literal(FILE* file, const char* text) {
    java_write_string_literal(file, reinterpret_cast<const unsigned char*>(text), uint32_t(std::strlen(text)));
}

// A 16-bit position, the "no position" value written -1.
int position_number(uint32_t position) {
    return (position & 0xFFFF) == 0xFFFF ? -1 : int(position & 0xFFFF);
}

// "pkg.Project.c_nsN" of a namespace entry, "" for none or the absent namespace.
std::string namespace_constant(const exer_namespace_entry* ns) {
    if (ns == nullptr || ns->uri == nullptr) return "";
    int number = xer_namespace_number(ns);
    if (number < 0) return "";
    return std::string(java_options.package_name != nullptr ? java_options.package_name : "") + "." +
           (java_options.project_class != nullptr ? java_options.project_class : "") + ".c_ns" +
           std::to_string(number);
}

// The namespace argument followed by ",": the constant or null.
void write_namespace_argument(FILE* file, const exer_namespace_entry* ns) {
    std::string constant = namespace_constant(ns);
    java_line_printf(file, "%s,", constant.empty() ? "null" : constant.c_str());
}

struct named_position {
    std::string name;
    int position;
};

// The names of a lookup record with their values, in value order (then name order).
std::vector<named_position> lookup_names(const exer_name_lookup* lookup) {
    std::vector<named_position> names;
    if (lookup == nullptr || lookup->table == nullptr) return names;
    switch (lookup->form) {
    case EXER_LOOKUP_SINGLE: {
        const auto* entry = static_cast<const exer_lookup_entry*>(lookup->table);
        if (entry->name != nullptr) names.push_back({entry->name, position_number(entry->value)});
        break;
    }
    case EXER_LOOKUP_LINEAR: {
        const auto* list = static_cast<const exer_lookup_list*>(lookup->table);
        for (uint32_t i = 0; list->entries != nullptr && i < list->count; ++i)
            if (list->entries[i].name != nullptr)
                names.push_back({list->entries[i].name, position_number(list->entries[i].value)});
        break;
    }
    case EXER_LOOKUP_HASHED: {
        const auto* table = static_cast<const exer_hash_table*>(lookup->table);
        for (uint32_t i = 0; table->slots != nullptr && i < table->slot_count; ++i)
            if (table->slots[i].name != nullptr)
                names.push_back({table->slots[i].name, position_number(table->slots[i].value)});
        break;
    }
    default:
        break;
    }
    std::stable_sort(names.begin(), names.end(), [](const named_position& a, const named_position& b) {
        return a.position != b.position ? a.position < b.position : a.name < b.name;
    });
    return names;
}

// The XTagDecoderElement entries, separated by "," on the line of the previous one.
void write_elements(FILE* file, const std::vector<named_position>& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) file_printf(file, ",");
        java_line(file, "new XTagDecoderElement(");
        ++java_level;
        write_literal(file, names[i].name.c_str());
        file_printf(file, ",");
        java_line_printf(file, "%d", names[i].position);
        --java_level;
        java_line(file, ")");
    }
}

// The qualified keys "uri local" ("## local" for no namespace) split into the local
// names and the namespaces.
struct qualified_name {
    std::string local;
    const exer_namespace_entry* ns;
    int position;
};
std::vector<qualified_name> split_qualified(const std::vector<named_position>& keys) {
    std::vector<qualified_name> names;
    for (const named_position& key : keys) {
        size_t blank = key.name.find(' ');
        if (blank == std::string::npos) {
            names.push_back({key.name, nullptr, key.position});
            continue;
        }
        std::string uri = key.name.substr(0, blank);
        names.push_back({key.name.substr(blank + 1), uri == "##" ? nullptr : xer_namespace_by_uri(uri.c_str()),
                         key.position});
    }
    return names;
}

const exer_content_record* content_of(const exer_type_record* record) {
    if (record == nullptr || record->content_table == nullptr) return nullptr;
    if (record->content_kind != EXER_CONTENT_ALTERNATIVES && record->content_kind != EXER_CONTENT_SEQUENCE &&
        record->content_kind != EXER_CONTENT_SET)
        return nullptr;
    return static_cast<const exer_content_record*>(record->content_table);
}

// Whether the type's namespace restriction writes anything (written to a memory stream).
std::string namespace_restriction_text(const gen_type* type) {
    char* buffer = nullptr;
    size_t size = 0;
    FILE* memory = open_memstream(&buffer, &size);
    if (memory == nullptr) return "";
    java_write_namespace_restriction(memory, type);
    std::fclose(memory);
    std::string text(buffer != nullptr ? buffer : "", size);
    std::free(buffer);
    return text;
}

const exer_use_union_table* union_table(const exer_value_texts* texts) {
    return texts != nullptr && texts->variant == EXER_TEXTS_USE_UNION && texts->variant_table != nullptr
               ? static_cast<const exer_use_union_table*>(texts->variant_table)
               : nullptr;
}

bool has_pi_texts(const exer_value_texts* texts) {
    if (texts == nullptr) return false;
    for (const char* text : texts->pi_texts)
        if (text != nullptr) return true;
    return false;
}

// The DEFAULT-FOR-EMPTY value of the texts (filled in by the value builder), or none.
const gen_value* default_value_of(const exer_value_texts* texts) {
    return texts != nullptr ? exer_default_value_of(texts) : nullptr;
}

// The TEXT names of a type: the simple-content table of a type that carries TEXT.
const exer_simple_content* text_table(const gen_type* type) {
    const exer_type_record* record = record_of(type);
    if (record == nullptr || record->content_kind != EXER_CONTENT_NAMED_VALUES || record->content_table == nullptr)
        return nullptr;
    if (!exer_carries(type, INSTRUCTION_TEXT)) return nullptr;
    const auto* table = static_cast<const exer_simple_content*>(record->content_table);
    return table->table.values != nullptr && table->table.count > 0 ? table : nullptr;
}

// The named numbers or enumerators of the type, or none.
const named_item_table* named_items(const gen_type* type) {
    bool named = type->kind == GK_ENUMERATED || type->kind == GK_ENUMERATED_UNSIGNED || type->kind == GK_INTEGER ||
                 type->kind == GK_INTEGER_UNSIGNED;
    const auto* table = named ? static_cast<const named_item_table*>(type->detail) : nullptr;
    return table != nullptr && table->marker == -1 && table->items != nullptr ? table : nullptr;
}

// The TEXT names differ from the identifiers: no identifiers, a value no item has, or a
// text other than the identifier of the item with the value.
bool text_names_differ(const gen_type* type) {
    const exer_simple_content* texts = text_table(type);
    if (texts == nullptr) return false;
    const named_item_table* items = named_items(type);
    if (items == nullptr) return true;
    for (uint32_t i = 0; i < texts->table.count; ++i) {
        const exer_named_value& value = texts->table.values[i];
        const named_item* match = nullptr;
        for (uint16_t k = 0; k < items->count && match == nullptr; ++k)
            if (value.number != nullptr && num_equal(&items->items[k].value, value.number)) match = &items->items[k];
        if (match == nullptr) return true;
        const char* identifier = match->identifier != nullptr ? match->identifier : match->name;
        if (value.name == nullptr || identifier == nullptr || std::strcmp(value.name, identifier) != 0) return true;
    }
    return false;
}

void write_text_member_list(const gen_type* type, FILE* file) {
    const exer_simple_content* texts = text_table(type);
    java_line(file, "new MemberList (");
    ++java_level;
    java_line(file, "new MemberListElement[] {");
    ++java_level;
    for (uint32_t i = 0; i < texts->table.count; ++i) {
        const exer_named_value& value = texts->table.values[i];
        java_line(file, "new MemberListElement (");
        ++java_level;
        write_literal(file, value.name != nullptr ? value.name : "");
        file_printf(file, ",");
        java_line_printf(file, "%lldL", static_cast<long long>(num_to_int64(value.number, 0, 0)));
        --java_level;
        java_line(file, i + 1 < texts->table.count ? ")," : ")");
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "),");
}

// "new XUseOrder (" with the position of the USE-ORDER component and, per ordered
// component, the enumerator of the order list's ENUMERATED that stands for it (null for a
// component the list does not order).
bool write_use_order(const gen_type* type, const exer_use_order_table* table, FILE* file) {
    const auto* structure = static_cast<const structure_info*>(type->detail);
    if (structure == nullptr || structure->fields == nullptr || table->position >= structure->field_count) return false;
    const gen_type* list = structure->fields[table->position].type;
    const gen_type* element = list != nullptr ? static_cast<const gen_type*>(list->detail) : nullptr;
    const named_item_table* items = element != nullptr ? named_items(element) : nullptr;
    if (items == nullptr) return false;
    std::string package, name;
    java_type_qname(element, package, name);
    java_line(file, "new XUseOrder (");
    ++java_level;
    java_line_printf(file, "%d,", int(table->position));
    java_line(file, "new Enumerated[] {");
    ++java_level;
    java_new_line(file);
    for (uint16_t i = 0; i < table->count; ++i) {
        if (i > 0) file_printf(file, ", ");
        const named_item* found = nullptr;
        for (uint16_t k = 0; k < items->count && found == nullptr; ++k)
            if (table->entries[i].number != table->unordered &&
                num_low32(&items->items[k].value) == table->entries[i].number)
                found = &items->items[k];
        const char* member = found != nullptr ? java_item_name(found) : nullptr;
        if (found != nullptr && member == nullptr) member = found->name;
        if (member != nullptr)
            file_printf(file, "%s.%s.%s", package.c_str(), name.c_str(), member);
        else
            file_printf(file, "null");
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, "),");
    return true;
}

// Whether the type's instructions ask for the default namespace (USE-NIL or USE-TYPE) and
// one exists.
bool uses_default_namespace(const exer_type_record* record) {
    return record != nullptr && (record->instruction_flags & (EXER_USE_NIL | EXER_USE_TYPE)) != 0 &&
           !namespace_constant(xer_default_namespace()).empty();
}

} // namespace

bool java_has_xtags_properties(const gen_type* type) {
    const exer_type_record* record = record_of(type);
    if (record == nullptr) return false;
    const exer_value_texts* texts = record->value_texts;
    if (has_pi_texts(texts)) return true;
    if (texts != nullptr && (default_value_of(texts) != nullptr || texts->variant != EXER_TEXTS_PLAIN)) return true;
    if (texts != nullptr && texts->type_identification != nullptr) return true;
    if (text_names_differ(type)) return true;
    if (uses_default_namespace(record)) return true;
    return !namespace_restriction_text(type).empty();
}

void java_write_xtags_properties(const gen_type* type, FILE* file) {
    const exer_type_record* record = record_of(type);
    const exer_value_texts* texts = record != nullptr ? record->value_texts : nullptr;
    java_line(file, "new XTagsProperties (");
    ++java_level;
    // 1. the processing instructions or comments before and after the tag and the value
    if (has_pi_texts(texts)) {
        java_line(file, "new XPiORComment (");
        ++java_level;
        for (int i = 0; i < 4; ++i) {
            const char* text = texts->pi_texts[i];
            if (text != nullptr) {
                write_literal(file, text);
                if (i < 3) file_printf(file, ",");
            } else {
                java_line(file, i < 3 ? "null," : "null");
            }
        }
        --java_level;
        java_line(file, "),");
    } else {
        java_line(file, "null,");
    }
    // 2. the DEFAULT-FOR-EMPTY value, as a nested value of its type
    if (const gen_value* value = default_value_of(texts)) {
        java_new_line(file);
        java_write_value(file, value, nullptr, nullptr);
        file_printf(file, ",");
    } else {
        java_line(file, "null,");
    }
    // 3. the default namespace, for a type that may write xsi:nil or xsi:type
    std::string default_ns = uses_default_namespace(record) ? namespace_constant(xer_default_namespace()) : "";
    java_line_printf(file, "%s,", default_ns.empty() ? "null" : default_ns.c_str());
    // 4. the namespace restriction of ANY-ELEMENT and ANY-ATTRIBUTES
    std::string restriction = namespace_restriction_text(type);
    if (!restriction.empty()) {
        file_printf(file, "%s,", restriction.c_str());
    } else {
        java_line(file, "null,");
    }
    // 5. USE-ORDER
    const auto* order = texts != nullptr && texts->variant == EXER_TEXTS_USE_ORDER
                            ? static_cast<const exer_use_order_table*>(texts->variant_table)
                            : nullptr;
    if (order == nullptr || order->entries == nullptr || !write_use_order(type, order, file))
        java_line(file, "null,");
    // 6. TEXT names that differ from the enumerators
    if (text_names_differ(type))
        write_text_member_list(type, file);
    else
        java_line(file, "null,");
    // 7. USE-UNION
    if (const exer_use_union_table* table = union_table(texts))
        java_write_union_data(file, table->entries, table->count);
    else
        java_line(file, "null,");
    // 8. the type identification positions
    if (texts != nullptr && texts->type_identification != nullptr && texts->type_identification->entries != nullptr)
        java_write_int_array(file, texts->type_identification->entries, texts->type_identification->count);
    else
        java_line(file, "null");
    --java_level;
    java_line(file, ")");
}

void java_write_xtags(const gen_type* type, FILE* file) {
    const exer_type_record* record = record_of(type);
    if (record == nullptr) return;
    java_line(file, "new XTags (");
    ++java_level;
    uint32_t flags = record->instruction_flags;
    if (text_names_differ(type)) flags |= 0x400000;
    if ((record->property_flags & 0x8) != 0) flags |= 0x8000000;
    java_line_printf(file, "%ld,", long(flags));
    write_namespace_argument(file, record->ns);
    if (record->name != nullptr && record->name[0] != '\0') {
        write_literal(file, record->name);
        file_printf(file, ",");
    } else {
        java_line(file, "null,");
    }
    if (java_has_xtags_properties(type))
        java_write_xtags_properties(type, file);
    else
        java_line(file, "null");
    --java_level;
    java_line(file, ")");
}

void java_write_xtag_decoder(const exer_content_part* part, FILE* file) {
    const exer_content_names* names = part != nullptr ? part->names : nullptr;
    if (names == nullptr) {
        java_line(file, "null");
        return;
    }
    std::vector<named_position> entries = lookup_names(names->lookup);
    switch (names->form) {
    case EXER_NAMES_NONE:
        java_line(file, "new XSegmentedTagDecoder(");
        ++java_level;
        java_line(file, "null,");
        java_line_printf(file, "%d", position_number(names->other_position));
        --java_level;
        java_line(file, ")");
        break;
    case EXER_NAMES_DISTINCT:
        java_line(file, "new XSegmentedTagDecoder(");
        ++java_level;
        java_line(file, "new XTagDecoder[] {");
        ++java_level;
        java_line(file, "new XTagDecoderSegment(");
        ++java_level;
        java_line(file, "null,");
        java_line(file, "new XTagDecoderElement[] {");
        ++java_level;
        write_elements(file, entries);
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
        --java_level;
        java_line(file, "},");
        java_line_printf(file, "%d", position_number(names->other_position));
        --java_level;
        java_line(file, ")");
        break;
    case EXER_NAMES_ONE_NAMESPACE: {
        java_line(file, "new XSegmentedTagDecoder(");
        ++java_level;
        java_line(file, "new XTagDecoder[] {");
        ++java_level;
        java_line(file, "new XTagDecoderSegment(");
        ++java_level;
        write_namespace_argument(file, names->common_uri != nullptr ? xer_namespace_by_uri(names->common_uri)
                                                                    : nullptr);
        java_line(file, "new XTagDecoderElement[] {");
        ++java_level;
        write_elements(file, entries);
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
        break;
    }
    case EXER_NAMES_QUALIFIED: {
        std::vector<qualified_name> qualified = split_qualified(entries);
        std::vector<named_position> locals;
        for (const qualified_name& q : qualified)
            locals.push_back({q.local, q.position});
        java_line(file, "new XQualifiedTagDecoder(");
        ++java_level;
        java_line(file, "new XTagDecoderElement[] {");
        ++java_level;
        write_elements(file, locals);
        --java_level;
        java_line(file, "}");
        file_printf(file, ",");
        java_line(file, "new XQualifiedTagDecoderElement[] {");
        ++java_level;
        for (size_t i = 0; i < qualified.size(); ++i) {
            if (i > 0) file_printf(file, ",");
            java_line(file, "new XQualifiedTagDecoderElement(");
            ++java_level;
            write_namespace_argument(file, qualified[i].ns);
            java_line_printf(file, "%d", qualified[i].position);
            --java_level;
            java_line(file, ")");
        }
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
        break;
    }
    default:
        java_line(file, "null");
        break;
    }
}

void java_write_set_xtag_decoder(const gen_type* type, FILE* file) {
    const exer_content_record* content = content_of(record_of(type));
    if (content != nullptr && content->kind == EXER_CONTENT_SET)
        java_write_xtag_decoder(content->elements, file);
    else
        java_line(file, "null");
}

void java_write_choice_xtag_decoder(const gen_type* type, FILE* file) {
    const exer_content_record* content = content_of(record_of(type));
    java_write_xtag_decoder(content != nullptr ? content->elements : nullptr, file);
}

void java_write_attribute_xtag_decoder(const gen_type* type, FILE* file) {
    const exer_content_record* content = content_of(record_of(type));
    java_write_xtag_decoder(content != nullptr ? content->attributes : nullptr, file);
}

void java_write_xtag_decoders(const gen_type* type, FILE* file) {
    const exer_content_record* content = content_of(record_of(type));
    if (content == nullptr || content->kind != EXER_CONTENT_SEQUENCE || content->entries == nullptr ||
        content->entry_count == 0) {
        java_line(file, "null");
        return;
    }
    const structure_info* structure = static_cast<const structure_info*>(type->detail);
    java_line(file, "new XTagDecoders(");
    ++java_level;
    java_line(file, "new XTagDecoder [] {");
    ++java_level;
    for (uint32_t i = 0; i < content->entry_count; ++i) {
        if (i > 0) file_printf(file, ",");
        const gen_type* component = structure != nullptr && structure->fields != nullptr &&
                                            int32_t(i) < structure->field_count
                                        ? structure->fields[i].type
                                        : nullptr;
        const exer_type_record* own = record_of(component);
        bool unnamed = own != nullptr && (own->instruction_flags & (EXER_ATTRIBUTE | EXER_UNTAGGED)) != 0;
        if (unnamed)
            java_line(file, "null");
        else
            java_write_xtag_decoder(content->entries[i].part, file);
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, ")");
}
