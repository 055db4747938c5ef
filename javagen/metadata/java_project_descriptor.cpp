// The project and XER descriptors of the project class.
#include "javagen/metadata/java_project_descriptor.h"

#include <string>

#include "compiler/ast/tag_list.h"
#include "compiler/basic/files.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/codegen/tag_distinctness.h"
#include "javagen/classes/java_constructors.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_names.h"
#include "javagen/classes/java_writer.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_pending.h"
#include "javagen/metadata/java_type_descriptor.h"
#include "javagen/metadata/java_type_metadata.h"
#include "javagen/metadata/java_xer_namespaces.h"
#include "javagen/metadata/java_permitted_alphabet.h"
#include "compiler/encoding/exer_records.h"
#include <vector>

namespace {

bool enumerated_under_microedition(const gen_type* type) {
    return flag_on(flag::microedition) && java_kind_is(type->kind, KIND_ENUMERATED);
}

// Whether the type is written as a class of its own: a type derived from another one
// gets a derived class; otherwise a kind without a top-level class leaves its values to
// the run-time class.
bool written_as_class(const gen_type* type) {
    const gen_type* base = java_derived_from(type);
    bool base_is_plain = base != nullptr && (java_kind_is(type->kind, KIND_OPEN_TYPE) || type->kind == GK_OID_ARRAY ||
                                             type->kind == GK_OID_LINKED || type->kind == GK_OID_UNBOUNDED);
    if (base != nullptr && !base_is_plain) return true;
    return java_kind(type->kind).top_level != WRITE_NO_CLASS || java_kind(type->kind).base_class == nullptr;
}

// The type argument of a PDU decoder element: the QName of the PDU's class, its "_type"
// object under -toed, or its first enumerator constant under -microedition. A PDU without
// a class of its own is decoded as its run-time class, which has no "_type" member: under
// -toed a type object names that class.
void write_pdu_type(FILE* file, const gen_type* type) {
    std::string package, name;
    java_type_qname(type, package, name);
    // A PDU of a built-in type with no class of its own (the type of an information
    // object's type field) is decoded as its run-time class, named by that class's own name.
    bool runtime = package == "com.vyr.asn1";
    if (!written_as_class(type) || runtime) {
        package = "com.vyr.asn1";
        name = runtime ? java_runtime_class_name(type) : java_kind(type->kind).base_class;
        if (name.compare(0, package.size() + 1, package + ".") == 0) name.erase(0, package.size() + 1);
        if (flag_on(flag::toed)) {
            java_line_printf(file, "new com.vyr.asn1.ASN1Type(\"%s\", \"%s\")", package.c_str(), name.c_str());
            return;
        }
    }
    if (enumerated_under_microedition(type)) {
        const named_item_table* table = static_cast<const named_item_table*>(type->detail);
        const char* first = table != nullptr && table->count > 0 ? java_item_name(&table->items[0]) : nullptr;
        java_line_printf(file, "%s.%s.%s", package.c_str(), name.c_str(), first != nullptr ? first : "null");
    } else if (flag_on(flag::toed)) {
        java_line_printf(file, "%s.%s._type", package.c_str(), name.c_str());
    } else {
        java_write_qname(file, package.c_str(), name.c_str(), "", false);
    }
}

const gen_type* pdu_at(const codegen_model* model, int32_t i) {
    return static_cast<const gen_type*>(model->pdus->slots[i]);
}

bool usable_set(const tag_set* set) {
    return set != nullptr && set != empty_tag_set() && set != error_tag_set() && set->entries != nullptr;
}

// The PDU that an entry of the model's PDU tag set decodes. The set lists an untagged
// CHOICE PDU by the tags of its alternatives, with the alternatives' types: such an entry
// stands for the CHOICE, found by the entry's position or else among the untagged CHOICE
// PDUs by the tag.
const gen_type* decoded_pdu(const codegen_model* model, const tag_set_entry& entry) {
    int32_t count = model->pdus != nullptr ? model->pdus->count : 0;
    for (int32_t i = 0; i < count; ++i)
        if (pdu_at(model, i) == entry.type) return entry.type;
    auto untagged_choice = [](const gen_type* type) {
        return type != nullptr && type->kind == GK_CHOICE && short_array_count(type->tags) == 0;
    };
    // The entry's position is that of its PDU in the list.
    int32_t position = static_cast<int32_t>(tag_entry_position(entry)) - 1;
    if (position >= 0 && position < count && untagged_choice(pdu_at(model, position))) return pdu_at(model, position);
    for (int32_t i = 0; i < count; ++i) {
        const gen_type* type = pdu_at(model, i);
        if (!untagged_choice(type)) continue;
        const tag_set* alternatives = tag_set_of(type);
        if (!usable_set(alternatives)) continue;
        for (uint32_t a = 0; a < tag_set_count(alternatives); ++a)
            if (alternatives->entries[a].tag == entry.tag) return type;
    }
    return entry.type;
}

} // namespace

std::vector<java_pdu_tag> java_pdu_tag_list(const codegen_model* model) {
    std::vector<java_pdu_tag> list;
    if (model == nullptr) return list;
    const tag_set* set = static_cast<const tag_set*>(model->pdu_tags);
    if (set != nullptr && set != empty_tag_set() && set != error_tag_set() && set->entries != nullptr) {
        for (uint32_t i = 0; i < tag_set_count(set); ++i)
            if (set->entries[i].type != nullptr)
                list.push_back({decoded_pdu(model, set->entries[i]), set->entries[i].tag});
        return list;
    }
    for (int32_t i = 0; model->pdus != nullptr && i < model->pdus->count; ++i) {
        const gen_type* type = pdu_at(model, i);
        if (type == nullptr) continue;
        if (short_array_count(type->tags) > 0 && type->tags->slots != nullptr) {
            list.push_back({type, type->tags->slots[0]});
            continue;
        }
        // An untagged CHOICE starts with the tag of one of its alternatives.
        const tag_set* alternatives = tag_set_of(type);
        bool any = false;
        if (alternatives != nullptr && alternatives != empty_tag_set() && alternatives != error_tag_set() &&
            alternatives->entries != nullptr)
            for (uint32_t a = 0; a < tag_set_count(alternatives); ++a)
                if (alternatives->entries[a].tag != 0) {
                    list.push_back({type, alternatives->entries[a].tag});
                    any = true;
                }
        if (!any) list.push_back({type, 0});
    }
    return list;
}

void java_write_pdu_decoder(FILE* file, const std::vector<java_pdu_tag>& tags) {
    if (tags.empty()) {
        java_line(file, "null");
        return;
    }
    java_line(file, "new PDUDecoder (");
    ++java_level;
    java_line(file, "new PDUDecoderElement[] {");
    ++java_level;
    bool first = true;
    for (int pass = 0; pass < 2; ++pass)
        for (const java_pdu_tag& entry : tags) {
            bool first_pass = entry.tag == 0 || (entry.tag & 0x8000) != 0;
            if (first_pass != (pass == 0)) continue;
            if (!first) file_printf(file, ",");
            first = false;
            java_line(file, enumerated_under_microedition(entry.type) ? "new EnumPDUDecoderElement ("
                                                                       : "new PDUDecoderElement (");
            ++java_level;
            java_line_printf(file, "(short)0x%04x,", entry.tag);
            write_pdu_type(file, entry.type);
            --java_level;
            java_line(file, ")");
        }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, ")");
}

namespace {

// The E-XER part of the XER project info: the namespace constants in table order, the
// default namespace and the PDUs by their E-XER names and namespaces.
void write_exer_project_info(FILE* file, const codegen_model* model) {
    file_printf(file, ",");
    java_line(file, "new XNamespace[] {");
    ++java_level;
    bool first = true;
    int number = 0;
    for (const exer_namespace_entry* ns = nullptr; (ns = xer_namespace_at(number)) != nullptr; ++number) {
        if (ns->uri == nullptr) continue; // the absent namespace has no constant
        if (!first) file_printf(file, ",");
        first = false;
        java_line_printf(file, "c_ns%d", number);
    }
    --java_level;
    java_line(file, "},");
    int default_number = xer_namespace_number(xer_default_namespace());
    if (xer_default_namespace() != nullptr && default_number >= 0)
        java_line_printf(file, "c_ns%d,", default_number);
    else
        java_line(file, "null,");
    int32_t count = model != nullptr && model->pdus != nullptr ? model->pdus->count : 0;
    std::vector<const gen_type*> pdus;
    for (int32_t i = 0; i < count; ++i)
        if (const gen_type* type = pdu_at(model, i)) pdus.push_back(type);
    if (pdus.empty()) {
        java_line(file, "null");
        return;
    }
    java_line(file, "new XPDUDecoder(");
    ++java_level;
    java_line(file, "new XPDUDecoderElement[] {");
    ++java_level;
    for (size_t i = 0; i < pdus.size(); ++i) {
        const gen_type* type = pdus[i];
        const auto* record = static_cast<const exer_type_record*>(type->exer_record);
        java_line(file, "new XPDUDecoderElement(");
        ++java_level;
        std::string name = record != nullptr && record->name != nullptr && record->name[0] != '\0' ? record->name : java_type_metadata_name(type);
        java_write_string_literal(file, reinterpret_cast<const unsigned char*>(name.c_str()), uint32_t(name.size()));
        file_printf(file, ",");
        int ns = record != nullptr && record->ns != nullptr && record->ns->uri != nullptr
                     ? xer_namespace_number(record->ns)
                     : -1;
        if (ns >= 0)
            java_line_printf(file, "c_ns%d,", ns);
        else
            java_line(file, "null,");
        write_pdu_type(file, type);
        --java_level;
        java_line(file, i + 1 < pdus.size() ? ")," : ")");
    }
    --java_level;
    java_line(file, "}");
    --java_level;
    java_line(file, ")");
}

} // namespace

void java_write_xer_info(FILE* file, const codegen_model* model) {
    javadoc_line(file, " * Initialize XER specific project info");
    if (flag_on(flag::exer)) java_write_xer_namespaces(file);
    file_printf(file, "private static final XERInfo c_XERInfo = new XERInfo (");
    ++java_level;
    if (!flag_on(flag::xer) && !flag_on(flag::cxer)) {
        java_line(file, "null");
    } else {
        java_line(file, "new XPDUDecoder(");
        ++java_level;
        java_line(file, "new XPDUDecoderElement[] {");
        ++java_level;
        int32_t count = model != nullptr && model->pdus != nullptr ? model->pdus->count : 0;
        bool first = true;
        for (int32_t i = 0; i < count; ++i) {
            const gen_type* type = pdu_at(model, i);
            if (type == nullptr) continue;
            if (!first) file_printf(file, ",");
            first = false;
            java_line(file, enumerated_under_microedition(type) ? "new EnumXPDUDecoderElement(" : "new XPDUDecoderElement(");
            ++java_level;
            java_line_printf(file, "\"%s\",", java_type_metadata_name(type).c_str());
            write_pdu_type(file, type);
            --java_level;
            java_line(file, ")");
        }
        --java_level;
        java_line(file, "}");
        --java_level;
        java_line(file, ")");
    }
    if (flag_on(flag::exer)) write_exer_project_info(file, model);
    --java_level;
    java_line(file, ");");
    java_new_line(file);
    java_line(file, "/**");
    java_line(file, " * Get the XERInfo project descriptor of 'this' object.");
    java_line(file, " */");
    java_line(file, "public XERInfo getXERInfo()");
    java_braced_statement(file, "return c_XERInfo;");
}

void java_write_project_info(FILE* file, const codegen_model* model, bool with_xer) {
    javadoc_line(file, " * Initialize the pdu decoder");
    file_printf(file, "private static final ProjectInfo c_projectInfo = new ProjectInfo (");
    ++java_level;
    java_write_pdu_decoder(file, java_pdu_tag_list(model));
    --java_level;
    java_line(file, ");");
    java_new_line(file);
    java_line(file, "/**");
    java_line(file, " * Get the project descriptor of 'this' object.");
    java_line(file, " */");
    java_line(file, "public ProjectInfo getProjectInfo()");
    java_braced_statement(file, "return c_projectInfo;");
    if (with_xer && !flag_on(flag::toed)) java_write_xer_info(file, model);
}
