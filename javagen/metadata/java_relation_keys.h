// The keys of the component relations of open types, marked on the generated fields so
// that the field descriptors flag them (see java_fieldinfo_flags).
#pragma once

#include <cstdint>

struct codegen_model;
struct gen_type;

// The generated field's mark: the component is named by an at-notation of the component
// relation of an open type (read by the field descriptor writer, which gives it as 0x10).
constexpr uint32_t JAVA_FIELD_RELATION_KEY = 0x100;

// Walks every top-level type of both type lists and, recursively, the types reached
// through SET, SEQUENCE and CHOICE components and SET OF and SEQUENCE OF elements, each
// once; an open type met on the way whose constraints hold a component relation marks
// the field of every component that the relation's at-notations name.
void java_mark_relation_keys(codegen_model* model);
