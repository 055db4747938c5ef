#include "ide/bridge/runtime_registration.h"

#include <mutex>

#include "runtime/api/value_api.h"
#include "runtime/codecs/ber/ber_decoder.h"
#include "runtime/codecs/json/json_family.h"
#include "runtime/codecs/oer/oer_codec.h"
#include "runtime/codecs/per/per_dispatch.h"
#include "runtime/codecs/xer/exer_encoder.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/tracer/per_tracer.h"

void registerRuntimeServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        ber_codec_register();
        per_codec_register();
        json_codec_register();
        xer_codec_register();
        exer_codec_register();
        oer_codec_register();
        tracer_register();
        link_value_api();
    });
}
