// The naming state that lives for a whole compilation, and its per-compilation reset.
#include "compiler/check/generated_model.h"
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
    naming_record_store& records = naming_state.records;
    uint32_t slot = type->naming_slot;
    if (slot != 0 && slot <= records.size()) {
        naming_info& record = records[slot - 1];
        if (record.owner == type) return &record;
    }
    naming_info& record = records.add();
    record.owner = type;
    // The slot is the naming pass's own word of the record: writing it changes nothing
    // that the type means.
    const_cast<gen_type*>(type)->naming_slot = records.size();
    return &record;
}

void naming_records_reset() {
    naming_state.records.clear();
}
