// The names that the XML value notation gives types.
#include "compiler/outputs/listing_xml_names.h"

#include <string>

#include "compiler/ast/name_table.h"
#include "compiler/ast/type_node.h"
#include "compiler/parse/xml_parser.h"

const char* xml_type_name(type_node* type, bool* allocated, module_record** module) {
    if (allocated != nullptr) *allocated = false;
    if (module != nullptr) *module = nullptr;
    if (type == nullptr) return nullptr;
    if (type->form == FORM_REFERENCE && module != nullptr) *module = type->module;
    // The names live in the name table for the rest of the compilation: nothing to free.
    std::string name = xml_tag_of_type(type);
    if (name.empty()) return nullptr;
    return intern_name(name.c_str())->text;
}
