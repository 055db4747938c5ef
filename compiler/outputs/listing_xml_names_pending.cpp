// PENDING: ASN.1 listing of types and values. Until it is built every service of this header ends the
// compilation through the fatal exit, naming the missing service.
#include "compiler/outputs/listing_xml_names.h"

#include "compiler/basic/unavailable_service.h"

const char* xml_type_name(type_node*, bool*, module_record**) {
    service_not_available("xml_type_name");
}
