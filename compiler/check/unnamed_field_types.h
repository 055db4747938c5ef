// The types written for type fields of objects inside object sets: they stay anonymous (their
// element and schema names are those of their built-in types), and the codegen phase makes
// them PDUs, so that the open types those objects select can be decoded.
#pragma once

#include <vector>

struct type_node;

// Each such type once, in the order the checks met them; cleared with the value checks.
std::vector<type_node*>& unnamed_object_field_types();
