// The table of API return codes and their texts, read from api_codes.def.
#include "runtime/core/api_frame.h"

namespace {

struct ApiCodeRow {
    int32_t code;
    const char* text;               // what vyrApiErrorText gives
    const char* withDetail;         // the message when a detail accompanies the error
    const char* withoutDetail;
};

constexpr ApiCodeRow api_codes[IA_CODE_COUNT] = {
#define API_CODE(code, text, with_detail, without_detail) {code, text, with_detail, without_detail},
#include "runtime/core/api_codes.def"
#undef API_CODE
};

// The rows are in code order: row n is code n.
constexpr bool rows_in_order() {
    for (int32_t i = 0; i < IA_CODE_COUNT; ++i)
        if (api_codes[i].code != i)
            return false;
    return true;
}
static_assert(rows_in_order());

} // namespace

const char* vyrApiErrorText(VyrGlobal*, int32_t code) {
    if (code < 0 || code >= IA_CODE_COUNT || code == IA_OUTPUT_TOO_SMALL)
        return "Unknown error code";
    return api_codes[code].text;
}

const char* api_message(int32_t code, bool with_detail) {
    if (code < 0 || code >= IA_CODE_COUNT)
        return nullptr;
    return with_detail ? api_codes[code].withDetail : api_codes[code].withoutDetail;
}
