// Type queries of the value/type API that the environment's type and value model asks: whether a
// component carries field flag 0x10, the printed definition of a type, the contained PDU and encoding
// rules of a contents-constrained type, the class field that a table constraint constrains, and
// the length of the last CSV text written.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"

// True when field flag 0x10 marks component i of the type (a component that component relation
// constraints refer to, whose value the environment keeps at hand for them); never for a
// CHOICE, a component without a field entry or a null handle.
bool vyrIaIsComponentRemoved(VyrGlobal* world, const void* type, uint32_t i);
// Prints "Name ::= notation\n" for the type through vyrPrint at indent `indent` (0: none), its
// tags included unless API flag IA_TYPE_TEXT_PLAIN is set; nothing for an anonymous type and for
// TYPE-IDENTIFIER and ABSTRACT-SYNTAX. The definition bookkeeping is emptied afterwards.
void vyrIaPrintTypeNotation(VyrGlobal* world, const void* type, int32_t indent);
// The PDU number of the contained type of a contents-constrained type; 0 when it has none, when
// no PDU has that type, and for every other type.
int32_t vyrIaGetContainedPdu(VyrGlobal* world, const void* type);
// The run-time encoding-rule id that ENCODED BY of a contents-constrained type names; -1 without
// ENCODED BY and for every other type.
int32_t vyrIaGetContainedRules(VyrGlobal* world, const void* type);
// The field entry of the class field that the type's table constraint constrains; null when the
// type has no table constraint.
const ct_field_entry* vyrIaTypeConstrainingField(VyrGlobal* world, const void* type);
// The number of characters that the last CSV write of the world produced (to a text block, a
// caller's buffer or a file); 0 before any write, after a failed one and without a CSV context.
uint32_t vyrIaGetCsvOutputLength(VyrGlobal* world);
