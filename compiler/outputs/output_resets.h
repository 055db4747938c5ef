// The per-compilation resets of the output writers; the compiler's start-up calls each
// once.
#pragma once

// The ASN.1 listing printer's state.
void listing_reset();
// The control-table builder's state.
void ctable_reset();
// The state of the control-table value routines.
void ctable_values_reset();
// The XML-schema writers' state.
void xml_schema_reset();
