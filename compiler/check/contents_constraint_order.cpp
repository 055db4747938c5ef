// The rule that a contents constraint (CONTAINING ... ENCODED BY ...) is the last
// constraint applied to a type: no constraint may follow it, neither in the same
// constraint nor in a type built on the contents-constrained one through references.
#include "compiler/ast/constraint_node.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/check/checker_state.h"
#include "compiler/check/string_values.h"

namespace {

// A chain of wrappers, or of nested set operators, longer than this can only be a cycle.
constexpr int WALK_LIMIT = 10000;

// The walk from the outermost constraint inwards: `seen` is set once a constraint that
// narrows the value set was met, `late` once a contents constraint came after one.
struct order_walk {
    bool seen = false;
    bool late = false;
    int depth = 0;

    // Walks a list of elements in order.
    void list(constraint_node* element) {
        for (int step = 0; element != nullptr && step < WALK_LIMIT; ++step, element = element->next)
            one(element);
    }

    // Walks one element: a contents constraint after a constraint already seen is late;
    // single values, contained subtypes, ranges, SIZE, FROM and inner subtyping count as
    // seen; the operands of set operators and both parts of an extensible constraint are
    // walked; directive elements and every other kind are passed over.
    void one(constraint_node* element) {
        if (depth >= WALK_LIMIT) return;
        ++depth;
        switch (element->kind) {
        case CONSTRAINT_CONTENTS:
            if (seen) late = true;
            break;
        case CONSTRAINT_SINGLE_VALUE:
        case CONSTRAINT_CONTAINED_SUBTYPE:
        case CONSTRAINT_VALUE_RANGE:
        case CONSTRAINT_SIZE:
        case CONSTRAINT_FROM:
        case CONSTRAINT_WITH_COMPONENT:
        case CONSTRAINT_WITH_COMPONENTS:
            seen = true;
            break;
        case CONSTRAINT_ALL_EXCEPT:
        case CONSTRAINT_UNION:
        case CONSTRAINT_INTERSECTION:
        case CONSTRAINT_EXCEPT:
        case CONSTRAINT_PARENTHESISED:
            list(element->operand[0].element);
            break;
        case CONSTRAINT_EXTENSIBLE:
            list(element->operand[0].element);
            list(element->operand[1].element);
            break;
        default:
            break;
        }
        --depth;
    }

    // Walks the constraints of a type and of the types it is built on, outermost first:
    // constrained-type wrappers, tags, references, parameterized references and
    // encoding prefixes are followed down to the first other form.
    void chain(type_node* type) {
        for (int step = 0; type != nullptr && step < WALK_LIMIT; ++step) {
            switch (type->form) {
            case FORM_CONSTRAINED:
                list(type->payload[0].constraint);
                type = type->payload[1].type;
                break;
            case FORM_REFERENCE:
            case FORM_TAGGED:
                type = type->payload[1].type;
                break;
            case FORM_PARAMETERIZED:
            case FORM_DUMMY_REFERENCE:
                type = type->payload[0].type;
                break;
            case FORM_ENCODING_PREFIXED:
                type = type->payload[4].type;
                break;
            default:
                return;
            }
        }
    }
};

// A0678E with the name when the walk found a late contents constraint.
void report_late(const order_walk& walk, const char* name) {
    if (walk.late) report_error(ERROR_PLAIN, 0, checker.line, msg::A0678E, name != nullptr ? name : "");
}

} // namespace

void check_contents_constraint_last(constraint_node* list, const char* name) {
    order_walk walk;
    walk.list(list);
    report_late(walk, name);
}

void check_type_contents_constraint_last(type_node* type, const char* name) {
    order_walk walk;
    walk.chain(type);
    report_late(walk, name);
}
