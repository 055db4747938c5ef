// The sample-value generator of -sampleCode: one ASN.1 value per PDU type, built from
// the type's definition so that it meets the type's constraints where this can be done,
// named "samplevalue-T" (or "samplevalue<n>-T"), and with -zdebug and -listingfile
// written as a module of value assignments beside the listing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct codegen_model;
struct type_node;
struct value_node;
struct module_record;

// Bits of the result of a build step.
constexpr uint32_t SAMPLE_FAILED = 0x1;    // no value could be built
constexpr uint32_t SAMPLE_UNCHECKED = 0x2; // the value may not satisfy the constraints

// The flag of an entry of the model's sample-code list.
constexpr uint32_t SAMPLE_LIST_FLAG = 0x10000;

// The settings of a run.
struct sample_settings {
    int32_t max_item_size = 1024; // a larger size lower bound is cut to it (C1285W)
    int32_t max_depth = 1;        // levels of recursion a sample goes through
};

// One sample value: the name of its value assignment, the PDU type (its node, name and
// module), the value and its value notation. The nodes live as long as the compilation's
// records; the texts stay after it.
struct sample_entry {
    std::string name;
    std::string type_name;
    const module_record* module;
    type_node* type;
    value_node* value;
    std::string text;
};

// Builds the samples of the model's PDUs (-sampleCode, unless its mode is "values"), gives
// C1284W for a sample that may not meet its constraints and C1286W when no sample was
// made; with -zdebug and -listingfile writes the "-samplevalues.lst" module. The samples
// become the model's sample-code list (generated values) and stay available through
// sample_values() until the next run.
void register_sample_values(codegen_model* model, const sample_settings& settings = sample_settings());

// The samples of the last run.
const std::vector<sample_entry>& sample_values();

// Builds one sample of the type (named in messages by `name`); the result bits.
uint32_t sample_pdu_value(type_node* type, value_node** value, const sample_settings& settings,
                          const char* name = nullptr);

// The value in ASN.1 value notation, as the sample module writes it.
std::string sample_value_text(value_node* value, type_node* type);

// Forgets the samples of the last run.
void sample_values_reset();
