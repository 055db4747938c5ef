// The model preparations of the control-table builder that change the model before the
// tables are built: the type numbering, the level counts of relative AtNotation references, and the canonical
// tag order of CHOICE alternatives and SET components.
#pragma once

#include <cstdint>

struct codegen_model;
struct gen_type;

// The type numbering of the control table: appends to the numbered type list (the second
// list when the model has one) every type that a component or list element of a numbered
// type names but the list leaves out, each with its position as its order index, so that
// every field and element names a numbered type. The Java compiler runs it without
// building a table.
void ctable_number_types(codegen_model* model);

// For every relative AtNotation with a level count in a component relation constraint of a
// type reachable from the model's PDUs (the deepest path counts): stores the number of enclosing SET, SEQUENCE and
// CHOICE types on the nesting path that a component relation reaches (the relation
// levels, type flag 0x0200) in the reference and changes its kind to 8.
void count_relative_reference_levels(codegen_model* model);

// Puts the fields of one SET or CHOICE into the canonical tag order (see the .cpp); true
// when a field moved. A structure is reordered once (STRUCTURE_REORDERED). A component
// without a type record ends the compilation with C0336S.
bool order_fields_canonically(gen_type* type);

// The alternatives of every CHOICE of the model's type lists (-per, -uper, -cxer).
void order_choice_alternatives(codegen_model* model);
// The components of every SET of the model's type list (-per, -uper, -der, -cer, -cxer,
// -oer, -coer).
void order_set_components(codegen_model* model);
