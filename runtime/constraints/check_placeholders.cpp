// Stand-ins for the per-kind checks of the constraint checker that are not built yet. Each one
// refuses the value with row 2 ("Data type has not been implemented yet"), which the list
// evaluation raises, so a constraint of such a kind never passes unnoticed. Delete a stand-in
// here when its real body is added.
#include "runtime/constraints/constraint_checker.h"

namespace {

// Leaves row 2 as the pending message and answers "not satisfied".
uint8_t not_built(error_frame* frame) {
    VyrGlobal* world = frame->world;
    world->values.violationRow = MSG_NOT_IMPLEMENTED;
    world->values.violationArgument = nullptr;
    return 0;
}

} // namespace

// PENDING: element_constraint_check of the inner-type constraints.
uint8_t element_constraint_check(const control_table*, const ct_type_entry*, uint32_t, const void*, error_frame* work,
                                 error_frame*) {
    return not_built(work);
}
// PENDING: components_constraint_check of the inner-type constraints.
uint8_t components_constraint_check(const control_table*, const ct_type_entry*, uint32_t, const void*,
                                    error_frame* work, error_frame*) {
    return not_built(work);
}
