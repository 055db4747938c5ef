// PENDING: permitted alphabets of the character-string types. Until it is built every service of this header
// ends the compilation through the fatal exit, naming the missing service.
#include "compiler/check/permitted_alphabets.h"

#include "compiler/basic/unavailable_service.h"

range_list* string_type_alphabet(type_node*) {
    service_not_available("string_type_alphabet");
}
