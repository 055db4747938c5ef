// The values of the round-trip table as the JSON tests use them: the compile options of the BER
// and PER round trips for the JSON rules, and one value read into the world of its module.
#pragma once

#include <string>

#include "integration/common/codec_rows.h"
#include "integration/common/round_trip_values.h"

inline std::string json_round_trip_options(const std::string& module) {
    std::string options = "-ber -json -debug";
    if (module == "values/forms.asn") return options;
    if (module == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}

// One value of the table read from its notation into the world of its module (compiled with
// those options), the world set to the JSON rules with no encoding flags. `value` is null, with
// a test failure, when the module or the value cannot be read; the value is freed with the
// object.
class json_round_trip_value {
public:
    explicit json_round_trip_value(const round_trip_value& v)
        : where(std::string(v.module) + " " + v.type + " " + v.value) {
        ber_codec_register();
        json_codec_register();
        module = &codec_module_for(v.module, json_round_trip_options(v.module));
        if (!module->alive) {
            ADD_FAILURE() << v.module << ": " << module->compilation.messages;
            return;
        }
        world = &module->world;
        type = module->compilation.type_named(v.type);
        pdu = module->pdu_of(v.type);
        value = codec_load_value(*module, type, v.value, where, "value");
        vyrSetEncodingRules(world, VYR_JSON);
        vyrSetEncodingFlags(world, 0);
    }
    ~json_round_trip_value() {
        if (value) vyrIaFreeValue(world, type, value);
    }
    json_round_trip_value(const json_round_trip_value&) = delete;
    json_round_trip_value& operator=(const json_round_trip_value&) = delete;

    std::string where;
    codec_rows_module* module = nullptr;
    VyrGlobal* world = nullptr;
    const ct_type_entry* type = nullptr;
    int32_t pdu = 0;
    void* value = nullptr;
};
