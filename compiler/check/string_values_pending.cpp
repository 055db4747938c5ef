// PENDING: the services of character-string values that need the generated type model and
// the evaluation of constraints for a value (type_accepts_empty_value,
// real_type_allows_special, type_string_tag, type_alphabet_excludes_controls). Until they
// are built each ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/string_values.h"

#include "compiler/basic/unavailable_service.h"

// PENDING: type_accepts_empty_value, once the generated type model and the value
// evaluation of constraints exist.
bool type_accepts_empty_value(gen_type*) {
    service_not_available("type_accepts_empty_value");
}

// PENDING: real_type_allows_special, once values can be evaluated against constraints.
bool real_type_allows_special(type_info*) {
    service_not_available("real_type_allows_special");
}

// PENDING: type_alphabet_excludes_controls, once generated types carry their string code.
bool type_alphabet_excludes_controls(type_info*) {
    service_not_available("type_alphabet_excludes_controls");
}

// PENDING: type_string_tag, once generated types carry their character-set descriptor.
int32_t type_string_tag(gen_type*) {
    service_not_available("type_string_tag");
}
