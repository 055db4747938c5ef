// The text operations of the value/type API: vyrIaToText runs one operation (type, constraint
// and value notation, object sets, TLV listings, error messages, CSV) with its printed output
// collected in a text block of the API frame.
#include "runtime/api/value_api.h"

#include "runtime/core/api_frame.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/notation/type_notation.h"
#include "runtime/tlv/tlv_listing.h"

namespace {

// The buffer size of an operation: 4096, or for a TLV listing twice the encoding's length
// (plus 4096 unless that length is 1 to 2048).
size_t text_block_size(int32_t operation, const void* b) {
    if (operation != IA_TEXT_TLV_LISTING || !b)
        return IA_TEXT_BLOCK_SIZE;
    int32_t length = static_cast<const VyrBuf*>(b)->length;
    if (length >= 1 && length <= 2048)
        return 2 * size_t(length);
    return 2 * size_t(length > 0 ? length : 0) + IA_TEXT_BLOCK_SIZE;
}

// Runs the operation; its output reaches the text through vyrPrint. `a` is the type (for
// operation 4 the class), `b` the value (for operation 4 the object list; for operation 5 the
// encoding).
void run_text_operation(VyrGlobal* world, int32_t operation, const void* a, const void* b, int32_t code,
                        const void* detail, const void* number) {
    const auto* type = static_cast<const ct_type_entry*>(a);
    switch (operation) {
    case IA_TEXT_ERROR_MESSAGE:
        vyrIaReportError(world, code, detail, number);
        break;
    case IA_TEXT_TLV_LISTING:
        tlv_print_listing(world, static_cast<const VyrBuf*>(b));
        break;
    case IA_TEXT_TYPE_NOTATION:
        print_type_text(world, type);
        break;
    case IA_TEXT_CONSTRAINT_NOTATION:
        print_constraint_notation(world, type);
        break;
    case IA_TEXT_VALUE_NOTATION:
        vyrIaPrintValue(world, type, b);
        break;
    case IA_TEXT_OBJECT_SET:
        print_object_set_resolved(world, type, static_cast<const ct_object_node*>(b), 0);
        break;
    case IA_TEXT_CSV:
        // A failed write drops the text.
        if (csv_write_value_text(world, type, b) != 0)
            static_cast<ia_text_record*>(world->valueApi.textRecord)->capacity = 0;
        break;
    default:
        // An unknown operation prints nothing: the text is empty.
        break;
    }
}

// One operation of vyrIaToText with its arguments.
struct text_operation {
    int32_t operation;
    const void* a;
    const void* b;
    int32_t code;
    const void* detail;
    const void* number;
};

// The body of the text block: runs the operation.
void run_operation_body(VyrGlobal* world, void* argument) {
    const auto* call = static_cast<const text_operation*>(argument);
    run_text_operation(world, call->operation, call->a, call->b, call->code, call->detail, call->number);
}

} // namespace

char* vyrIaToText(VyrGlobal* world, int32_t operation, const void* a, const void* b, int32_t code,
                  const void* detail, const void* number) {
    text_operation call{operation, a, b, code, detail, number};
    return api_text_collect(world, text_block_size(operation, b), operation != IA_TEXT_ERROR_MESSAGE,
                            run_operation_body, &call);
}

char* vyrIaValueToNotationText(VyrGlobal* world, const void* type, const void* value) {
    return vyrIaToText(world, IA_TEXT_VALUE_NOTATION, type, value);
}
