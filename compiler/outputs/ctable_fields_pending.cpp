// PENDING: the field, aux, tag, value-reference and object-set tables, the extension record
// and the name prefixes. Until they are built the control table has none of these tables.
#include "compiler/outputs/ctable_builder.h"

void ctable_assign_field_positions(codegen_model*) {}
void ctable_assign_tag_indexes(codegen_model*) {}
void ctable_assign_aux_indexes(codegen_model*) {}
void ctable_build_fields(codegen_model*) {}
void ctable_build_names(codegen_model*) {}
void ctable_build_tags(codegen_model*) {}
void ctable_build_value_refs(codegen_model*) {}
void ctable_build_extension_record(codegen_model*) {}
void ctable_build_object_set_table(codegen_model*) {}
void ctable_build_prefix_values(codegen_model*) {}
void ctable_note_referenced_component(gen_type*, gen_field*) {}
