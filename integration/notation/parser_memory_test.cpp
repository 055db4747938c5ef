// Running out of memory in the value-notation parsers: for a value of each storage family the
// n-th allocation fails, for every n until the parse succeeds; each failure must give code 1,
// leave no value and give back every block the parser had taken.
#include <gtest/gtest.h>

#include "integration/notation/parsing_world.h"
#include "runtime/notation/tests/failing_memory.h"

namespace {

class ParserMemory : public ParsingWorld {};

TEST_F(ParserMemory, EveryFamilyGivesBackWhatItTook) {
    const std::pair<const char*, const char*> cases[] = {
        {"Count", "5"},           {"Held", "5"},
        {"Huge", "-129"},         {"Bits", "'101'B"},
        {"Octets", "'0A0B'H"},    {"OctetsVar", "'0A0B'H"},
        {"Any", "'0500'H"},       {"Open", "'0500'H"},
        {"OidUnbounded", "{1 2 840}"}, {"OidLinked", "{1 2 840}"},
        {"Oid", "{1 2 840}"},     {"Gen", "20240131Z"},
        {"Duration", "P1D"},      {"Text", "\"abc\""},
        {"Counted", "{\"ab\", {4, 1}}"}, {"Bmp", "\"ab\""},
    };
    for (const auto& [name, text] : cases) {
        void* value = nullptr;
        int first_success = run_out_of_memory(&world, [&] {
            value = reinterpret_cast<void*>(1);
            int32_t rc = vn_text_to_value(&world, named(name), text, &value);
            if (rc != 0) {
                EXPECT_EQ(value, nullptr) << name;
            }
            return rc;
        });
        EXPECT_GT(first_success, 0) << name << " " << text;   // some allocation was refused first
        if (first_success >= 0)
            vn_free_value(&world, named(name), value);
    }
}

} // namespace
