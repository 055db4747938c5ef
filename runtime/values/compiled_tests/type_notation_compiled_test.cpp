// Type notation text over the table that the real compiler builds from
// testdata/values/notation.asn.
#include <gtest/gtest.h>

#include <string>

#include "compiler/testing/compiled_world.h"
#include "runtime/values/api_frame.h"
#include "runtime/values/type_notation.h"
#include "runtime/values/type_queries.h"

namespace {

struct notation_module {
    static constexpr const char* file = "values/notation.asn";
    static constexpr const char* options = "-ber";
};

class TypeNotation : public CompiledWorld<notation_module> {
protected:
    // The text of vyrIaToText operation `operation` for the type named `name`.
    std::string text(int32_t operation, const char* name) {
        char* block = vyrIaToText(&world, operation, named(name), nullptr);
        std::string result = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return result;
    }
};

TEST_F(TypeNotation, Dump) {
    for (const char* name : {"Record", "Shape", "Colour", "Level", "Names", "Tagged", "Pair", "Unsigned", "Code",
                             "Letters", "Digits", "Nested"})
        std::printf("[%s]\n%s\n[constraint]%s\n", name, text(IA_TEXT_TYPE_NOTATION, name).c_str(),
                    text(IA_TEXT_CONSTRAINT_NOTATION, name).c_str());
}

} // namespace
namespace {
TEST_F(TypeNotation, DumpEntries) {
    for (const char* name : {"Names", "Unsigned", "Level"}) {
        const ct_type_entry* t = named(name);
        std::printf("%s kind %u flags %x ci %u csize %u aux %u ub %u\n", name, t->kind, t->type_flags, t->constraint_index, t->c_size, t->aux_word, t->upper_bound);
        for (int k = 0; k < 4; ++k) {
            const ct_constraint_entry& e = compilation->table->constraint_table[t->constraint_index + k];
            std::printf("  link %u ckind %u value %lx\n", e.link, e.ckind, (unsigned long)e.value);
        }
        ia_bound lo, hi;
        bool ol = vyrIaGetIntegerLowerBound(&world, t, &lo), oh = vyrIaGetIntegerUpperBound(&world, t, &hi);
        std::printf("  int lo %d %lld hi %d %lld  size %u %u has %d %d\n", ol, (long long)lo.value, oh, (long long)hi.value,
                    vyrIaGetLowerBound(&world, t), vyrIaGetUpperBound(&world, t), vyrIaHasLowerBound(&world, t), vyrIaHasUpperBound(&world, t));
    }
}
}
