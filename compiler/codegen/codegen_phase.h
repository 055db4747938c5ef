// The preparation of code generation: the generated-type model of the working set, the
// order of its types and values, their layout for the C target and their numbering.
#pragma once

#include <cstdint>

struct module_record;
struct codegen_model;

struct gen_type;

// Builds the generated-type model (types, PDUs, values, object sets) of the working set.
codegen_model* codegen_phase(module_record* combined);

// Run at the end of each record's build: the LINKED and DLINKED kinds (31-46) and ONECHAR
// (61) get C0310E when a code file is generated (an error; the record is flagged
// GEN_TYPE2_NOT_SUPPORTED), and when PER SOED or XER SOED code is generated (downgradable).
void check_unsupported_representation(gen_type* record);


// Whether the model asks for sample code: its sample-code list holds an entry (false
// for no model).
bool codegen_wants_sample_code(const codegen_model* model);

// One PDU and one value of the model, as the library's result rows read them.
struct codegen_pdu_entry {
    module_record* module; // may be null
    int32_t type_number;   // in the control table
    int32_t definition_line;
    uint32_t flags; // bit 19 goes into the PDU row
};
struct codegen_value_entry {
    module_record* module;
    int32_t line;
    int32_t value_number; // -1 when the value has no control-table entry
};
// The PDUs of the model in PDU-list order and its generated values; an entry stays
// valid until the next call (none for an index out of range).
int32_t codegen_pdu_count(const codegen_model* model);
const codegen_pdu_entry* codegen_pdu(const codegen_model* model, int32_t index);
int32_t codegen_value_count(const codegen_model* model);
const codegen_value_entry* codegen_value(const codegen_model* model, int32_t index);
