// Readers of value notation whose records other parts of the parser have not laid out yet.
#include "compiler/parse/value_parser.h"

// PENDING: the value reference records of the value parser. No value parser makes them
// yet, so no value names an object this way.
value_node** value_reference_object_slot(value_node*) {
    return nullptr;
}
