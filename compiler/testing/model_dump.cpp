// The text dump of the generated model that tests compare with expected texts (see
// model_dump.h for the line formats).
#include "compiler/testing/model_dump.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "compiler/ast/module_record.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/check/generated_model.h"

namespace {

// Appends " key=value" unless the key list leaves the key out.
class line_builder {
public:
    explicit line_builder(const std::vector<std::string>& keys) : keys_(keys) {}
    bool wanted(const char* key) const {
        return keys_.empty() || std::find(keys_.begin(), keys_.end(), key) != keys_.end();
    }
    void add(std::string& line, const char* key, const std::string& value) const {
        if (wanted(key)) line += std::string(" ") + key + "=" + value;
    }
    void add(std::string& line, const char* key, int64_t value) const { add(line, key, std::to_string(value)); }
    void add_hex(std::string& line, const char* key, uint32_t value) const {
        char text[16];
        std::snprintf(text, sizeof text, "0x%x", value);
        add(line, key, text);
    }

private:
    const std::vector<std::string>& keys_;
};

bool is_type_assignment(const module_assignment* cell) {
    return cell->binding != nullptr && cell->binding->kind == BIND_TYPEREFERENCE && cell->binding->definition != nullptr;
}

const gen_type* record_of(const type_node* type) {
    if (type == nullptr) return nullptr;
    if (type->generated != nullptr) return type->generated;
    return type->info != nullptr ? type->info->generated : nullptr;
}

// The name of the type assignment whose record the generated type is, if any.
const char* assignment_name_of(const gen_type* record, const module_record* combined) {
    if (record == nullptr || combined == nullptr) return nullptr;
    for (const module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next)
        if (is_type_assignment(cell) && record_of(static_cast<type_node*>(cell->binding->definition)) == record)
            return atom_text(cell->name);
    return nullptr;
}

// A field's type: the name of the assignment whose record it is, else its kind code.
std::string field_type_text(const gen_type* type, const module_record* combined) {
    if (type == nullptr) return "none";
    const char* name = assignment_name_of(type, combined);
    if (name != nullptr) return name;
    if (type->info != nullptr && type->info->assigned_name != nullptr)
        return std::string(type->info->assigned_name) + "/kind" + std::to_string(type->kind);
    return "kind" + std::to_string(type->kind);
}

// The structure info of the record when its kind holds one and the detail is set.
const structure_info* structure_of(const gen_type* type) {
    switch (type->kind) {
    case GK_SET:
    case GK_SEQUENCE:
    case GK_CHOICE:
    case GK_CLASS:
    case GK_EMBEDDED_PDV:
    case GK_CHARACTER_STRING:
    case GK_CONTENTS_WRAPPER:
        return static_cast<const structure_info*>(type->detail);
    default:
        return nullptr;
    }
}

void dump_fields(std::string& text, const gen_type* type, const module_record* combined, const line_builder& keys) {
    const structure_info* structure = structure_of(type);
    if (structure == nullptr || structure->fields == nullptr) return;
    for (int32_t i = 0; i < structure->field_count; ++i) {
        const gen_field& field = structure->fields[i];
        std::string line = "  field " + std::to_string(field.number) + " " +
                           (field.name != nullptr ? std::string(field.name) : "#" + std::to_string(i + 1));
        keys.add(line, "type", field_type_text(field.type, combined));
        keys.add(line, "offset", field.offset);
        keys.add(line, "presence", field.slot == GEN_FIELD_NO_SLOT ? std::string("none") : std::to_string(field.slot));
        keys.add_hex(line, "flags", field.flags);
        if (field.c_name != nullptr) keys.add(line, "c_name", field.c_name);
        text += line + "\n";
    }
}

void dump_type(std::string& text, const char* name, const type_node* node, const gen_type* type,
               const module_record* combined, const line_builder& keys) {
    std::string line = std::string("type ") + name;
    keys.add(line, "kind", type->kind);
    keys.add(line, "bound", type->bound);
    keys.add(line, "c_size", type->c_size);
    keys.add(line, "int_size", type->int_size);
    keys.add(line, "data_offset", type->data_offset);
    keys.add(line, "count", type->count);
    keys.add(line, "order", type->order);
    keys.add_hex(line, "flags", type->flags);
    keys.add_hex(line, "flags2", type->flags2);
    keys.add(line, "by_pointer", type->by_pointer);
    keys.add(line, "pdu", node->pdu_mark);
    keys.add(line, "object_set", node->object_set_number);
    keys.add(line, "line", type->line);
    if (type->info != nullptr && type->info->c_name != nullptr) keys.add(line, "c_name", type->info->c_name);
    text += line + "\n";
    if (keys.wanted("fields")) dump_fields(text, type, combined, keys);
}

// The name of a listed record for the pdu and object_set lines.
std::string listed_name(const void* slot, const module_record* combined) {
    const gen_type* type = static_cast<const gen_type*>(slot);
    const char* name = assignment_name_of(type, combined);
    return name != nullptr ? name : type != nullptr ? "kind" + std::to_string(type->kind) : "none";
}

} // namespace

std::string dump_codegen_model(const codegen_model* model, const module_record* combined,
                               const std::vector<std::string>& key_list) {
    if (model == nullptr) return "no model\n";
    line_builder keys(key_list);
    std::string text = "model";
    int32_t pdu_count = model->pdus != nullptr ? model->pdus->count : 0;
    int32_t set_count = model->object_sets != nullptr ? model->object_sets->count : 0;
    keys.add(text, "types", model->types != nullptr ? model->types->count : 0);
    keys.add(text, "pdus", pdu_count);
    keys.add(text, "object_sets", set_count);
    keys.add(text, "values", model->values != nullptr ? model->values->count : 0);
    keys.add_hex(text, "flags", model->flags);
    text += "\n";
    for (int32_t i = 0; i < pdu_count; ++i) {
        const gen_type* type = static_cast<const gen_type*>(model->pdus->slots[i]);
        std::string line = "pdu " + std::to_string(i + 1) + " " + listed_name(type, combined);
        text += line + "\n";
    }
    for (int32_t i = 0; i < set_count; ++i)
        text += "object_set " + std::to_string(i + 1) + " " + listed_name(model->object_sets->slots[i], combined) + "\n";
    if (combined == nullptr) return text;
    for (const module_assignment* cell = combined->assignments; cell != nullptr; cell = cell->next) {
        if (!is_type_assignment(cell)) continue;
        const type_node* node = static_cast<const type_node*>(cell->binding->definition);
        const gen_type* type = record_of(node);
        if (type != nullptr) dump_type(text, atom_text(cell->name), node, type, combined, keys);
    }
    return text;
}
