// The options in force for a CSV conversion and the print-as format of OCTET STRING types.
#include "runtime/csv/csv_options.h"

#include <cstring>

#include "runtime/core/octet_print.h"
#include "runtime/core/table_access.h"

csv_options csv_default_options() {
    csv_options o{};
    o.separators = uint32_t(',') | (uint32_t('_') << 8);
    o.max_list_components = 50;
    o.record_format = 1;
    o.header_format = 0x10;
    return o;
}

csv_options csv_current_options(const VyrGlobal* world) {
    const auto* context = world && world->inner ? static_cast<const VyrCsvContext*>(world->inner->csvContext) : nullptr;
    return context ? context->options : csv_default_options();
}

bool octet_print_format(VyrGlobal* world, const ct_type_entry* type, uint32_t* format) {
    if (!world || !type || !format || !name_prefix_bit(type->name, 4))
        return false;
    // One row per print function that shows OCTET STRING values in a form of their own.
    using print_function = void (*)(VyrGlobal*, const char*);
    static const struct {
        const char* name;
        print_function function;
        uint32_t format;
    } rows[] = {
        {"vyrPrintOctetAsTBCDString", vyrPrintOctetAsTBCDString, CSV_OCTETS_TBCD},
        {"vyrPrintOctetAsBCDString", vyrPrintOctetAsBCDString, CSV_OCTETS_BCD},
        {"vyrPrintOctetAsASCII", vyrPrintOctetAsASCII, CSV_OCTETS_ASCII},
        {"vyrPrintOctetAsTimeStamp", vyrPrintOctetAsTimeStamp, CSV_OCTETS_TIME_STAMP},
        {"vyrPrintOctetAsIPAddress", vyrPrintOctetAsIPAddress, CSV_OCTETS_IP_ADDRESS},
    };
    uintptr_t word = name_prefix_value(world, type->name, 4);
    if (word == 0)
        return false;
    const bool by_name = world->controlTable && (world->controlTable->flags & CT_ALWAYS_SET);
    for (const auto& row : rows) {
        bool match = by_name ? std::strcmp(reinterpret_cast<const char*>(word), row.name) == 0
                             : word == reinterpret_cast<uintptr_t>(row.function);
        if (match) {
            *format = row.format;
            return true;
        }
    }
    return false;
}
