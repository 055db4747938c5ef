// PENDING: character-string values and permitted alphabets. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/string_values.h"

#include "compiler/basic/unavailable_service.h"

void string_value_chars(string_value*, uint32_t**, int32_t*) {
    service_not_available("string_value_chars");
}

int32_t string_value_length(string_value*) {
    service_not_available("string_value_length");
}

char* string_value_to_cstring(string_value*, bool*, uint32_t*, const char*, bool) {
    service_not_available("string_value_to_cstring");
}

void string_value_flatten(string_value*, int32_t) {
    service_not_available("string_value_flatten");
}

bool type_accepts_empty_value(gen_type*) {
    service_not_available("type_accepts_empty_value");
}

bool real_type_allows_special(type_info*) {
    service_not_available("real_type_allows_special");
}

bool alphabet_excludes_controls(type_info*, bool*, int32_t, uint32_t) {
    service_not_available("alphabet_excludes_controls");
}

bool type_alphabet_excludes_controls(type_info*) {
    service_not_available("type_alphabet_excludes_controls");
}

int32_t type_string_tag(gen_type*) {
    service_not_available("type_string_tag");
}

bool string_values_equal(string_value*, string_value*) {
    service_not_available("string_values_equal");
}

void check_contents_constraint_last(constraint_node*, const char*) {
    service_not_available("check_contents_constraint_last");
}
