// The XER name of a type assignment's type: recorded from how the type is defined and
// decided once the codegen phase knows which types are generated.
#pragma once

struct type_node;

// Records the XER name of the type of the assignment named `own_name` (`type`, the
// assignment's own node) and decides it: the name is dropped when it equals `own_name`;
// otherwise, when XER, CXER or E-XER code is generated, the type is not removed, is not
// held as encoded contents octets and is marked for generation (a PDU, or needed or
// contained), the name becomes an XER
// name setting (user-function kind 6) of the type's settings. Call before the generation
// marks are reset (a reset walk clears the marks of every type it reaches).
void decide_xer_name(type_node* type, const char* own_name);
