// The compile options under which the JSON tests run the values of the round-trip table: those
// of the BER and PER round trips, for the JSON rules.
#pragma once

#include <string>

inline std::string json_round_trip_options(const std::string& module) {
    std::string options = "-ber -json -debug";
    if (module == "values/forms.asn") return options;
    if (module == "values/ber_structures.asn") return options + " -zemulatecompiler -norelaySafe";
    return options + " -zemulatecompiler";
}
