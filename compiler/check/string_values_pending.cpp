// PENDING: the services of string types that read the generated type model (gen_type,
// with its storage category and string slot, made by the representation builder of code
// generation): type_accepts_empty_value, type_string_tag and type_alphabet_excludes_controls
// (which asks type_string_tag for the record's generated type). Until the generated type
// model is built each ends the compilation through the fatal exit, naming the service.
#include "compiler/check/string_values.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: type_accepts_empty_value, once the generated type model and the value
// evaluation of constraints exist.
bool type_accepts_empty_value(gen_type*) {
    service_not_available("type_accepts_empty_value");
}

// PENDING: type_alphabet_excludes_controls, once generated types carry their string code.
bool type_alphabet_excludes_controls(type_info*) {
    service_not_available("type_alphabet_excludes_controls");
}

// PENDING: type_string_tag, once generated types carry their character-set descriptor.
int32_t type_string_tag(gen_type*) {
    service_not_available("type_string_tag");
}
