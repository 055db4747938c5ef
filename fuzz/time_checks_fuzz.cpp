// Fuzz target: the ISO 8601 time-value checks. Arbitrary texts go to time_settings_check under
// the property settings of many TIME types (the compiled settings words pick the form each
// reads), to check_time_canonical (the canonical-form check of the decoders under DER, CER,
// canonical XER and OER) and to the canonical XER checks of GeneralizedTime and UTCTime. The
// first input byte picks the check (and the TIME type), the rest is the text. The error
// function collects findings and returns, so that every check runs on past its first finding.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "runtime/constraints/canonical_time.h"
#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/world_lifecycle.h"

namespace {

// TIME types of further forms beside those of the test modules.
const char* const more_settings = R"(TimeFuzz DEFINITIONS AUTOMATIC TAGS ::= BEGIN
Week ::= TIME (SETTINGS "Basic=Date Date=YW Year=Basic")
Ordinal ::= TIME (SETTINGS "Basic=Date Date=YD Year=Basic")
Century ::= TIME (SETTINGS "Basic=Date Date=C Year=Basic")
Negative ::= TIME (SETTINGS "Basic=Date Date=YM Year=Negative")
Stamp ::= TIME (SETTINGS "Basic=Date-Time Date=YMD Year=Basic Time=HMSF3 Local-or-UTC=Z")
Local ::= TIME (SETTINGS "Basic=Date-Time Date=YMD Year=Basic Time=HMS Local-or-UTC=L")
Hour ::= TIME (SETTINGS "Basic=Time Time=H Local-or-UTC=LD")
Between ::= TIME (SETTINGS "Basic=Interval Interval-type=SE SE-point=Date Date=YMD Year=Basic")
Since ::= TIME (SETTINGS "Basic=Interval Interval-type=SD SE-point=Date-Time Date=YMD Year=Basic Time=HM Local-or-UTC=Z")
Until ::= TIME (SETTINGS "Basic=Interval Interval-type=DE SE-point=Time Time=HMS Local-or-UTC=L")
Again ::= TIME (SETTINGS "Basic=Rec-Interval Recurrence=Unlimited Interval-type=D")
Twice ::= TIME (SETTINGS "Basic=Rec-Interval Recurrence=R2 Interval-type=SE SE-point=Date Date=YMD Year=Basic")
END
)";

struct settings_type {
    const control_table* table;
    const ct_type_entry* type;
};

struct fuzz_state {
    std::vector<const control_table*> tables;
    std::vector<settings_type> types;   // TIME types whose first constraint entry holds settings
};

fuzz_state& state() {
    static fuzz_state s;
    if (s.tables.empty()) {
        s.tables.push_back(fuzz_compile(fuzz_testdata("values/time_settings.asn"), "-per -constraints"));
        s.tables.push_back(fuzz_compile(fuzz_testdata("values/time_checks.asn"), "-per -constraints"));
        s.tables.push_back(fuzz_compile(more_settings, "-per -constraints"));
        for (const control_table* table : s.tables) {
            for (uint32_t i = 0; i < table->type_count; ++i) {
                const ct_type_entry* type = &table->type_table[i];
                if (type->kind == K_TIME && (type->type_flags & TF_CONSTRAINT_RUN) &&
                    table->constraint_table[type->constraint_index].ckind == CK_PROPERTY_SETTINGS)
                    s.types.push_back({table, type});
            }
        }
    }
    return s;
}

// Findings are collected: the error function returns and the check goes on.
void collect(VyrGlobal*, int32_t, const void*) {}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    state();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    fuzz_state& s = state();
    const size_t checks = s.types.size() + 3;
    const size_t choice = data[0] % checks;
    // The text, NUL-terminated as the checks read it (an inner NUL ends it early).
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

    if (choice == s.types.size() + 1) {
        cxer_generalized_time_check(text.data(), text.size());
        return 0;
    }
    if (choice == s.types.size() + 2) {
        cxer_utc_time_check(text.data(), text.size());
        return 0;
    }
    const control_table* table = choice < s.types.size() ? s.types[choice].table : s.tables.front();
    VyrGlobal world{};
    fuzz_world_init(&world, table);
    world.errorHandler = collect;
    world.values.checkerOptions |= CHECK_COLLECT;
    if (choice < s.types.size()) {
        const ct_type_entry* type = s.types[choice].type;
        const char* value = text.c_str();
        error_frame frame{};
        frame.world = &world;
        frame.result_if_null = 1;
        time_settings_check(table, type, type->constraint_index, &value, &frame);
    } else {
        check_time_canonical(&world, text.c_str());
    }
    vyrterm(&world);
    return 0;
}
