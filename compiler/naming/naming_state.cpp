// The naming state that lives for a whole compilation, and its per-compilation reset.
#include "compiler/naming/gdmo_names.h"
#include "compiler/naming/name_registry.h"
#include "compiler/naming/name_registry_state.h"
#include "compiler/naming/naming_model.h"
#include "compiler/naming/naming_state.h"

naming_compilation_state naming_state;

void naming_file_reset() {
    registry_file_reset();
    gdmo_release();
    // The choice of the nesting test is kept for the life of the process; everything else
    // starts again.
    bool compound_chosen = naming_state.compound_nesting_chosen;
    naming_state = naming_compilation_state();
    naming_state.compound_nesting_chosen = compound_chosen;
}

naming_info* naming_of(const gen_type* type) {
    if (type == nullptr) return nullptr;
    bool added = false;
    naming_info*& record = naming_state.record_of.enter(type, &added);
    if (added) record = &naming_state.records.emplace_back();
    return record;
}

void naming_records_reset() {
    naming_state.records.clear();
    naming_state.record_of.drop();
}
