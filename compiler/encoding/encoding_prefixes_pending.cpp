// PENDING: encoding control sections and encoding prefixes. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/encoding/encoding_prefixes.h"

#include "compiler/basic/unavailable_service.h"

encoding_control_section* parse_encoding_control_sections() {
    service_not_available("parse_encoding_control_sections");
}

type_node* parse_xer_prefixed_type(pair_record*) {
    service_not_available("parse_xer_prefixed_type");
}

type_node* skip_unknown_prefixed_type(pair_record*) {
    service_not_available("skip_unknown_prefixed_type");
}

bool has_no_lowercase(name_atom*) {
    service_not_available("has_no_lowercase");
}

// Only the instruction parsers above read these atoms, and they do not exist yet: there
// is nothing to intern or to bind.
void exer_keywords_init() {}

// PENDING: the XER instruction parser sets this mark. While it does not exist no XER
// instruction is read (a prefix ends the compilation above), so the mark stays 0.
uint8_t xer_instruction_mark = 0;

// PENDING: the ENCODING-CONTROL sections of the modules.
bool module_has_modified_encodings(const module_record*) {
    service_not_available("module_has_modified_encodings");
}
