// The E-XER analysis pass: its per-compilation reset, the registration of generated
// types, the analysis of each type and the global summary that the control-table writer
// reads.
#include "compiler/encoding/exer_analysis.h"

#include "compiler/encoding/exer_diagnostics.h"
#include "compiler/encoding/exer_records.h"
#include "compiler/encoding/xml_names.h"

void exer_reset() {
    exer_intern_reset();
    exer_pools_reset();
    exer_diagnostics_reset();
}
