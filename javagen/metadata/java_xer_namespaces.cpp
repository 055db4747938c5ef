#include "javagen/metadata/java_xer_namespaces.h"

#include <cstring>
#include <string>

#include "compiler/ast/type_info.h"
#include "compiler/basic/files.h"
#include "compiler/check/generated_model.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/final_instructions.h"
#include "compiler/encoding/instruction_model.h"
#include "compiler/encoding/xer_pool.h"
#include "compiler/encoding/xml_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_options.h"
#include "javagen/metadata/java_permitted_alphabet.h"

namespace {

// A text as a Java string literal through the one literal writer.
void write_literal(FILE* file, const char* text) {
    java_write_string_literal(file, reinterpret_cast<const unsigned char*>(text), uint32_t(std::strlen(text)));
}

// The namespace entries in table order.
template <typename Visit>
void for_each_namespace(Visit visit) {
    xer_pool* pool = exer_pools.namespaces;
    if (pool == nullptr) return;
    pool_rewind(pool);
    while (void* record = pool_next(pool))
        visit(static_cast<const exer_namespace_entry*>(record));
}

// The instruction set in force for the type.
instruction_set* instructions_of(const gen_type* type) {
    if (type == nullptr || type->node == nullptr) return nullptr;
    const char* name = type->info != nullptr && type->info->assigned_name != nullptr ? type->info->assigned_name : "";
    return final_instructions_for_representation(type->node, name);
}

void write_numbers(FILE* file, const exer_position_entry* entries, uint32_t count) {
    java_line(file, "new int[] {");
    ++java_level;
    for (uint32_t i = 0; i < count; ++i)
        java_line_printf(file, " %d%s", int(uint16_t(entries[i].number)), i + 1 < count ? "," : "");
    --java_level;
    java_line(file, "}");
}

} // namespace

int xer_namespace_number(const exer_namespace_entry* wanted) {
    int number = -1;
    int position = 0;
    for_each_namespace([&](const exer_namespace_entry* entry) {
        if (entry == wanted && number < 0) number = position;
        ++position;
    });
    return number;
}

const exer_namespace_entry* xer_namespace_at(int wanted) {
    const exer_namespace_entry* found = nullptr;
    int position = 0;
    for_each_namespace([&](const exer_namespace_entry* entry) {
        if (position++ == wanted) found = entry;
    });
    return found;
}

const exer_namespace_entry* xer_default_namespace() {
    // The E-XER analysis declares no default namespace: every element of a namespace is
    // written with its prefix (the encoder's own default-namespace choice is made at run
    // time from the PDU).
    return nullptr;
}

const exer_namespace_entry* xer_namespace_by_uri(const char* uri) {
    const exer_namespace_entry* found = nullptr;
    if (uri == nullptr) return nullptr;
    for_each_namespace([&](const exer_namespace_entry* entry) {
        if (found == nullptr && entry->uri != nullptr && std::strcmp(entry->uri, uri) == 0) found = entry;
    });
    return found;
}

void java_write_xer_namespaces(FILE* file) {
    int number = -1;
    for_each_namespace([&](const exer_namespace_entry* entry) {
        ++number;
        if (entry->uri == nullptr) return; // the absent namespace has no constant
        if ((entry->flags & EXER_NS_XML) != 0 || std::strcmp(entry->uri, EXER_XML_NAMESPACE_URI) == 0) {
            java_line_printf(file, "public static final XNamespace c_ns%d = XNamespace.cXML;", number);
        } else {
            java_line_printf(file, "public static final XNamespace c_ns%d = new XNamespace(", number);
            ++java_level;
            write_literal(file, entry->uri);
            file_printf(file, ", ");
            if (entry->prefix != nullptr) {
                write_literal(file, entry->prefix);
                file_printf(file, ");");
            } else {
                file_printf(file, "null);");
            }
            --java_level;
        }
        java_new_line(file);
    });
}

void java_write_namespace_restriction(FILE* file, const gen_type* type) {
    instruction_set* set = instructions_of(type);
    if (set == nullptr) return;
    instruction_item* item = encinstr_find_active(set, nullptr, INSTRUCTION_ANY_ELEMENT);
    if (item == nullptr) item = encinstr_find_active(set, nullptr, INSTRUCTION_ANY_ATTRIBUTES);
    wildcard_restriction* restriction = item != nullptr ? instruction_wildcard(item->instruction) : nullptr;
    if (restriction == nullptr) return;
    java_line(file, "new XNamespaceRestriction (");
    ++java_level;
    java_line(file, "new XNamespace[] {");
    ++java_level;
    const uri_cell* list = restriction->from != nullptr ? restriction->from : restriction->except;
    int kind = restriction->from == nullptr && restriction->except != nullptr ? 2 : 0;
    bool first = true;
    int guard = 0;
    for (const uri_cell* cell = list; cell != nullptr && guard < 100000; cell = cell->next, ++guard) {
        if (cell->absent != 0 || cell->uri == nullptr) {
            kind += 1;
            continue;
        }
        std::string uri = xer_string_text(cell->uri);
        const exer_namespace_entry* entry = xer_namespace_by_uri(uri.c_str());
        if (entry == nullptr) continue; // the analysis put every listed URI in the table
        if (!first) file_printf(file, ",");
        first = false;
        java_line_printf(file, "%s.%s.c_ns%d", java_options.package_name != nullptr ? java_options.package_name : "",
                         java_options.project_class != nullptr ? java_options.project_class : "",
                         xer_namespace_number(entry));
    }
    --java_level;
    java_line(file, "},");
    java_line_printf(file, "%d", kind);
    --java_level;
    java_line(file, ")");
}

void java_write_union_data(FILE* file, const exer_position_entry* entries, uint32_t count) {
    java_line(file, "new XUnionData (");
    ++java_level;
    write_numbers(file, entries, count);
    --java_level;
    java_line(file, "),");
}

void java_write_int_array(FILE* file, const exer_position_entry* entries, uint32_t count) {
    write_numbers(file, entries, count);
}
