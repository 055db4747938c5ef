// The model preparations of the control-table builder that change the model before the
// tables are built: the level counts of relative AtNotation references, and the canonical
// tag order of CHOICE alternatives and SET components.
#pragma once

#include <cstdint>

struct codegen_model;
struct gen_type;

// The mark in a tag-order list's count word once its type's fields were put into its order.
constexpr uint32_t TAG_ORDER_SORTED = 0x80000000u;

// For every relative AtNotation with a level count in a component relation constraint of a
// type reachable from the model's types: stores the number of enclosing SET, SEQUENCE and
// CHOICE levels on the nesting path in the reference and changes its kind to 8.
void count_relative_reference_levels(codegen_model* model);

// Puts the fields of one SET or CHOICE into the canonical tag order (see the .cpp); true
// when a field moved. A type is reordered once. A tag that names no field ends the
// compilation with C0336S.
bool order_fields_canonically(gen_type* type);

// The alternatives of every CHOICE of the model's type lists (-per, -uper, -cxer).
void order_choice_alternatives(codegen_model* model);
// The components of every SET of the model's type list (-per, -uper, -der, -cer, -cxer,
// -oer, -coer).
void order_set_components(codegen_model* model);
