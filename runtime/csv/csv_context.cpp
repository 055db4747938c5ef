// The option and context functions of the CSV conversions: the per-world context that keeps the
// options between conversions (created on first use, freed when the world ends).
#include <cstring>

#include "runtime/core/memory_manager.h"
#include "runtime/csv/csv_conversions.h"
#include "runtime/csv/csv_internal.h"
#include "runtime/values/type_queries.h"

namespace {

constexpr uint32_t MAX_LIST_COMPONENTS = 50;

} // namespace

VyrCsvContext* csv_context(VyrGlobal* world) {
    return world && world->inner ? static_cast<VyrCsvContext*>(world->inner->csvContext) : nullptr;
}

VyrCsvContext* vyrIaInitCsv(VyrGlobal* world, const csv_options* options) {
    if (!world || !world->inner)
        return nullptr;
    auto* context = csv_context(world);
    if (!context) {
        context = static_cast<VyrCsvContext*>(vyrGetMemory(world, sizeof(VyrCsvContext)));
        if (!context)
            return nullptr;
        world->inner->csvContext = context;
    }
    std::memset(context, 0, sizeof *context);
    if (options) {
        context->options = *options;
        if (context->options.max_list_components == 0 || context->options.max_list_components > MAX_LIST_COMPONENTS)
            context->options.max_list_components = MAX_LIST_COMPONENTS;
    }
    context->world = world;
    return context;
}

void vyrIaGetCsvOptions(VyrGlobal* world, csv_options* options) {
    if (const auto* context = csv_context(world); context && options)
        *options = context->options;
}

uint32_t vyrIaGetCsvFlags(VyrGlobal* world) {
    const auto* context = csv_context(world);
    return context ? context->options.csv_flags : 0;
}

void vyrIaSetCsvFlags(VyrGlobal* world, uint32_t flags) {
    if (auto* context = csv_context(world))
        context->options.csv_flags = flags;
}

uint32_t vyrIaGetCsvExtraRecordCount(VyrGlobal* world) {
    const auto* context = csv_context(world);
    return context ? context->extra_records : 0;
}

void vyrIaSetCsvInput(VyrGlobal* world, const char* header, uint32_t length) {
    if (auto* context = csv_context(world)) {
        context->header_text = header;
        context->header_length = length;
    }
}

void vyrIaResetCsvInput(VyrGlobal* world) {
    vyrIaSetCsvInput(world, nullptr, 0);
}

void vyrIaSetCsvUserData(VyrGlobal* world, void* stream) {
    if (auto* context = csv_context(world))
        context->user_data = stream;
}

bool csv_component_passed_over(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    if (iaapi_component_removed(world, type, i))
        return true;
    const char* name = vyrIaGetComponentName(world, type, i);
    return name && (std::strcmp(name, "vyrUnknownExt") == 0 || std::strcmp(name, "vyrUnknownAlt") == 0);
}

bool csv_structured_code(VyrGlobal* world, const ct_type_entry* type, uint32_t code) {
    for (int depth = 0; depth < 64 && type; ++depth) {
        switch (code) {
        case IA_SET: case IA_SEQUENCE: case IA_CHOICE: case IA_CLASS: case IA_EMBEDDED_PDV: case IA_CHARACTER_STRING:
            return true;
        case IA_SET_OF: case IA_SEQUENCE_OF:
            type = vyrIaGetComponentType(world, type, 0);
            break;
        default:
            return false;
        }
        code = vyrIaGetAsn1Type(world, type);
    }
    return false;
}
