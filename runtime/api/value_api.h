// The start-up and the text operations of the value/type API: link_value_api registers the
// value layer's services with the core, and vyrIaToText runs one of the text operations (type,
// constraint and value notation, object sets, TLV listings, error messages, CSV) into a text
// block.
#pragma once

#include <cstdint>

#include "runtime/core/api_frame.h"
#include "runtime/core/world.h"

// Registers the value layer's services with the core: the value printer behind VyrPrintPDU,
// the constraint checker that link_constraint_checker installs and the release of the API's
// slots at vyrterm (idempotent). A program that uses the value/type API calls it at start-up.
void link_value_api();

// The operations of vyrIaToText.
enum : int32_t {
    IA_TEXT_TYPE_NOTATION = 1,
    IA_TEXT_CONSTRAINT_NOTATION = 2,
    IA_TEXT_VALUE_NOTATION = 3,
    IA_TEXT_OBJECT_SET = 4,
    IA_TEXT_TLV_LISTING = 5,
    IA_TEXT_ERROR_MESSAGE = 6,
    IA_TEXT_CSV = 7,
};
// Runs operation `operation` with its print output collected in a new text block (freed with
// vyrIaFreeText) and returns the block; null when memory runs out or the operation is not
// available. An unknown operation gives an empty text. Operation 6 formats the message of
// `code` with `detail` and `number`.
char* vyrIaToText(VyrGlobal* world, int32_t operation, const void* a, const void* b, int32_t code = 0,
                  const void* detail = nullptr, const void* number = nullptr);
char* vyrIaValueToNotationText(VyrGlobal* world, const void* type, const void* value);
