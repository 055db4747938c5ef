#include "javagen/coders/json/json_sizes.h"

#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/num_value.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"

namespace {

constexpr int WALK_DEPTH = 64;

// Whether an extension marker or an exception stands in the constraint list or in one
// of its nested lists.
bool extensible(const constraint_node* list, int depth) {
    if (depth > WALK_DEPTH) return true;
    for (const constraint_node* c = list; c != nullptr; c = c->next) {
        switch (c->kind) {
        case CONSTRAINT_EXTENSIBLE:
        case CONSTRAINT_EXCEPTION:
            return true;
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
        case CONSTRAINT_SIZE:
            if (extensible(c->operand[0].element, depth + 1)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace

int32_t toed_json_fixed_bit_size(const gen_type* type) {
    if (type == nullptr || type->info == nullptr || type->info->root_sizes == nullptr ||
        range_is_marker(type->info->root_sizes))
        return -1;
    if (extensible(type->info->constraints, 0)) return -1;
    num_value* low = nullptr;
    num_value* high = nullptr;
    uint16_t marks = int_ranges_bounds(type->info->root_sizes, &low, &high);
    if (low == nullptr || high == nullptr || (marks & (RANGE_UPPER_MAX | RANGE_LOWER_MIN)) != 0) return -1;
    if (num_compare(low, high) != 0 || num_compare(high, num_signed_max(4)) > 0) return -1;
    return num_to_int32(high, 0, type->line);
}
