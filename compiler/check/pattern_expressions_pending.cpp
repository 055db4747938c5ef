// PENDING: PATTERN regular-expression compiler and matcher. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/pattern_expressions.h"

#include "compiler/basic/unavailable_service.h"

int compile_pattern(const uint32_t*, int32_t, pattern_state**, bool, int32_t, const char*, bool*) {
    service_not_available("compile_pattern");
}

int match_pattern(pattern_state*, const uint32_t*, int32_t) {
    service_not_available("match_pattern");
}

range_list* full_alphabet() {
    service_not_available("full_alphabet");
}

int pattern_element_match(constraint_node*, const uint32_t*, int32_t) {
    service_not_available("pattern_element_match");
}
