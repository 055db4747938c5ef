// Installation of every hook table of the compiler, tier by tier, and of the driver's
// own hooks.
#include "compiler/driver/layer_hooks.h"

#include <string>

#include "compiler/ast/predefined_types.h"
#include "compiler/ast/tree_walkers.h"
#include "compiler/basic/message_hooks.h"
#include "compiler/check/check_hooks.h"
#include "compiler/check/codegen_constraint_values.h"
#include "compiler/codegen/generated_values.h"
#include "compiler/codegen/representation_builder.h"
#include "compiler/directives/directive_hooks.h"
#include "compiler/directives/remove_directives.h"
#include "compiler/directives/written_directives.h"
#include "compiler/driver/compiler_library.h"
#include "compiler/driver/compiler_context.h"
#include "compiler/driver/driver.h"
#include "compiler/driver/working_set.h"
#include "compiler/lex/lex_hooks.h"
#include "compiler/ast/type_info.h"
#include "compiler/check/generated_model.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/representation_names.h"
#include "compiler/outputs/xml_outputs.h"
#include "compiler/driver/usage.h"
#include "compiler/parse/parse_hooks.h"

namespace {

// The first file error of a library compilation makes the library return 132.
void note_file_error() {
    if (current_context != nullptr && current_context->status == 0) current_context->status = 132;
}

// The compilation's start time for the files that carry it.
const char* start_time_stamp() {
    return time_stamp;
}

// The version of the compiler: the word after "Version " in its banner.
const char* version_text() {
    static std::string version;
    if (version.empty()) {
        char banner[256];
        compiler_version_banner(banner, sizeof banner, false);
        std::string text = banner;
        size_t at = text.find("Version ");
        if (at != std::string::npos) {
            at += 8;
            version = text.substr(at, text.find_first_of(" \n", at) - at);
        }
    }
    return version.c_str();
}

// The C tag names of OBJECT IDENTIFIER and RELATIVE-OID from the representation name
// table (filled by representation_names_init before the predefined types are built).
const char* object_identifier_c_name() {
    return repr_name(REPR_OID_TAG);
}
const char* relative_oid_c_name() {
    return repr_name(REPR_RELOID_TAG);
}

// The record of the type whose representation the named type uses: the representative
// of its sharing group when that is another type.
const type_info* sharing_representative(const type_info* info) {
    if (info == nullptr || info->generated == nullptr) return nullptr;
    const gen_type* representative = naming_of(info->generated)->representative;
    if (representative == nullptr || representative == info->generated) return nullptr;
    return representative->info;
}

// The options summary in the tab-indented form of the XML-schema file headers.
void xml_options_summary(FILE* stream) {
    print_options_used(stream, true, false);
}

} // namespace

void install_layer_hooks() {
    install_lex_hooks();
    install_parse_hooks();
    install_directive_hooks();
    remove_file_hooks.time_stamp = start_time_stamp;
    remove_file_hooks.version_text = version_text;
    install_check_hooks();
    codegen_preparation_hooks.gen_type_for = gen_type_for;
    codegen_preparation_hooks.defer_value = codegen_defer_value;
    message_hooks.note_file_error = note_file_error;
    walk_hooks.stamp_working_set_flag = stamp_working_set_flag;
    predefined_name_hooks.object_identifier_c_name = object_identifier_c_name;
    predefined_name_hooks.relative_oid_c_name = relative_oid_c_name;
    written_directive_hooks.shared_with = sharing_representative;
    xml_output_hooks.options_summary = xml_options_summary;
    xml_output_hooks.start_time = start_time_stamp;
}
