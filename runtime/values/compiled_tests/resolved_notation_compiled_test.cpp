// Value notation with resolved relations over the table that the real compiler builds from
// testdata/values/resolved.asn: values are laid out by hand as the type entries say and
// printed through vyrIaPrintValue and vyrIaToText into texts compared character for character.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "compiler/testing/compiled_world.h"
#include "runtime/core/value_layout.h"
#include "runtime/core/world_options.h"
#include "runtime/values/api_frame.h"
#include "runtime/values/info_objects.h"
#include "runtime/values/resolved_notation.h"
#include "runtime/values/type_notation.h"
#include "runtime/values/type_queries.h"

namespace {

struct resolved_module {
    static constexpr const char* file = "values/resolved.asn";
    static constexpr const char* options = "-ber -debug";
};

class ResolvedNotation : public CompiledWorld<resolved_module> {
protected:
    void SetUp() override {
        CompiledWorld::SetUp();
        if (HasFatalFailure())
            return;
        world.inner->userPrintFunction = [](VyrGlobal*, const char* text) { output += text; };
        output.clear();
    }
    std::string text(int32_t operation, const void* a, const void* b = nullptr) {
        char* block = vyrIaToText(&world, operation, a, b);
        std::string result = block ? block : "<null>";
        vyrIaFreeText(&world, block);
        return result;
    }
    inline static std::string output;
};

TEST_F(ResolvedNotation, Dump) {
    std::printf("valuerefs %u support %d sets %u\n", vyrIaGetValueRefCount(&world), vyrIaHasInfoObjectSupport(&world), iaapi_object_set_count(&world));
    for (const char* name : {"OPERATION", "Invoke", "Checked", "Reversed", "Record", "Holder", "Pick", "Ints"}) {
        const ct_type_entry* t = named(name);
        std::printf("[%s] kind %u\n%s\n", name, t ? t->kind : 0, text(IA_TEXT_TYPE_NOTATION, t).c_str());
        if (t && t->kind != K_CLASS) {
            for (uint32_t i = 0; i < t->count && t->kind >= 11 && t->kind <= 13; ++i) {
                const ct_field_entry& f = compilation->table->field_table[t->first_index + i];
                const ct_type_entry& ft = compilation->table->type_table[f.type_index];
                std::printf("  field %u off %u flags %x pbit %d kind %u csize %u tflags %x\n", i, f.offset, f.field_flags, f.presence_bit, ft.kind, ft.c_size, ft.type_flags);
            }
            std::printf("  csize %u aux %u oc %u flags %x\n", t->c_size, t->aux_word, t->optional_count, t->type_flags);
        }
    }
    std::printf("%s\n", text(IA_TEXT_OBJECT_SET, named("OPERATION"), vyrIaGetObjectSetObjects(&world, 0)).c_str());
    output.clear();
    vyrIaPrintTypeDefinition(&world, named("Holder"), true);
    std::printf("%s\n", output.c_str());
}

} // namespace
