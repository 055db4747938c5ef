// Table constraints (a component's value must equal the matching field of some object of an
// object set) and type constraints of open types (the open type's contents must be of one
// PDU) for the run-time constraint checker. Open types that pass have their decoded contents
// checked in turn through the checker's open-type hook.
#include <cstdint>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_services.h"
#include "runtime/core/values_match.h"
#include "runtime/values/value_representation.h"

namespace {

// Class field flag: the field matches any value.
constexpr uint16_t CLASS_FIELD_ANY = 0x8;
// Message rows of these checks.
constexpr int32_t ROW_TABLE_CONSTRAINT = 34;   // "0068S: Table constraint violated"
constexpr int32_t ROW_TYPE_CONSTRAINT = 41;    // "0078S: Type constraint violated, PDU number = "

// The form of class field `field` (an entry of the class type's fields) inside object record
// `object`: the object's setting, the field's DEFAULT when it is absent and has one, else
// null (the object has no such setting).
const unsigned char* object_field_form(VyrGlobal* world, const control_table* table, const ct_type_entry* class_type,
                                       uint32_t field_index, const void* object) {
    const ct_field_entry* field = &table->field_table[field_index];
    const ct_type_entry* field_type = &table->type_table[field->type_index];
    uint32_t i = field_index - class_type->first_index;
    if (field->field_flags & FF_OPTIONAL) {
        component_presence presence = structure_component_presence(table, class_type, object, i);
        if (presence == component_presence::absent || presence == component_presence::removed) {
            if (!(field->field_flags & FF_DEFAULT))
                return nullptr;
            return value_form(field_type, field_default_value(world, field));
        }
    }
    return value_form(field_type, static_cast<const unsigned char*>(object) + field->offset);
}

// True when the value is accepted although no object matched it: while decoding, while
// encoding without constraint checks, and while checking without strict checking.
bool unmatched_accepted(const VyrGlobal* world) {
    switch (world->operation) {
    case OP_DECODE: return true;
    case OP_ENCODE: return (world->operationFlags & VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT) != 0;
    case OP_CHECK: return !check_strict(world);
    default: return false;
    }
}

// Whether object `object` (a record of `class_type`; `field_index` is one of its fields) of a set matches `form` (the constrained value's form; for an open
// type its parts in `open`) in class field `field_index`.
bool object_matches(VyrGlobal* world, const control_table* table, const ct_type_entry* class_type,
                    uint32_t field_index, const void* object, const ct_type_entry* type, const void* form,
                    const open_type_parts* open) {
    const ct_field_entry* field = &table->field_table[field_index];
    if (field->field_flags & CLASS_FIELD_ANY)
        return true;
    const unsigned char* setting = object_field_form(world, table, class_type, field_index, object);
    if (!setting)
        return false;
    const ct_type_entry* field_type = &table->type_table[field->type_index];
    if (open) {
        if (field_type->kind == K_TYPE_FIELD_SETTING)
            return get_int_sized(setting, field_type->c_size) == open->pdu;
        open_type_parts theirs{};
        if (field_type->kind != K_OPEN_TYPE_51 || !read_open_type(field_type, setting, &theirs))
            return false;
        if (theirs.pdu != open->pdu || open->pdu <= 0 || open->pdu > table->type_count)
            return false;
        return values_match(open->decoded, theirs.decoded, &table->type_table[open->pdu], world, false);
    }
    return values_match(form, setting, type, world, false);
}

// Checks the decoded contents of an open type as PDU `pdu` through the checker's hook; the
// current key frame of the enclosing check is kept across the nested check.
void check_open_contents(VyrGlobal* world, int64_t pdu, void* decoded, const control_table* table) {
    if (!open_type_check_hook || !decoded || pdu <= 0 || pdu > INT32_MAX)
        return;
    int32_t key_frame = world->values.keyFrameNumber;
    open_type_check_hook(world, int32_t(pdu), decoded, table);
    world->values.keyFrameNumber = key_frame;
}

// The type index that PDU number `pdu` names, or -1 when it names none.
int64_t pdu_type_index(const VyrGlobal* world, const control_table* table, int64_t pdu) {
    if (world->values.checkerOptions & CHECK_PDU_IS_TYPE_INDEX)
        return pdu >= 0 && pdu < table->type_count ? pdu : -1;
    if (pdu < 1 || pdu > table->pdu_count || table->pdu_table[pdu - 1] == CT_NO_TYPE)
        return -1;
    return table->pdu_table[pdu - 1];
}

} // namespace

// Kind 16: the value equals the constrained class field of some object of the set (or is
// accepted without a match, see unmatched_accepted). Leaves row 34 as the pending message.
uint8_t table_constraint_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                               const void* value, error_frame* frame) {
    VyrGlobal* world = frame->world;
    const unsigned char* form = value ? value_form(type, value) : nullptr;
    if (!form)
        return check_null_value(frame);
    open_type_parts parts{};
    bool is_open = read_open_type(type, form, &parts);
    if (is_open && parts.length && parts.encoding)
        return 1;

    uint8_t result = 1;
    ct_object_set_entry* sets = world->objectSetEntries;
    const ct_constraint_entry& entry = table->constraint_table[index];
    uint32_t field_index = uint32_t(entry.value) & 0xFFFF;
    uint32_t set = (uint32_t(entry.value) >> 16) & 0xFFFF;
    if (sets && set < table->object_set_count) {
        const ct_object_set_entry& objects = sets[set];
        const ct_type_entry* class_type =
            objects.class_index < table->type_count ? &table->type_table[objects.class_index] : nullptr;
        if (class_type && (field_index < class_type->first_index ||
                           field_index - class_type->first_index >= class_type->count))
            class_type = nullptr;   // the entry names no field of the set's class: nothing matches
        bool matched = false;
        if (class_type) {
            for (const ct_object_node* node = objects.objects; node && !matched; node = node->next) {
                if (!node->value)
                    continue;
                matched = object_matches(world, table, class_type, field_index, node->value, type, form,
                                         is_open ? &parts : nullptr);
            }
        }
        if (!matched)
            result = unmatched_accepted(world) ? 1 : 0;
    }
    if (result && is_open && parts.pdu)
        check_open_contents(world, parts.pdu, parts.decoded, table);
    world->values.violationRow = ROW_TABLE_CONSTRAINT;
    world->values.violationArgument = nullptr;
    return result;
}

// Kind 21: the open type's contents are of the constraint's PDU. Leaves row 41 with the open
// type's PDU number as the pending message.
uint8_t open_type_type_check(const control_table* table, const ct_type_entry* type, uint32_t index,
                             const void* value, error_frame* frame) {
    VyrGlobal* world = frame->world;
    unsigned char* form = value ? value_form(type, const_cast<void*>(value)) : nullptr;
    if (!form)
        return check_null_value(frame);
    open_type_parts parts{};
    if (!read_open_type(type, form, &parts))
        return 1;
    int64_t required = table->constraint_table[index].value;
    if ((world->values.checkerOptions & CHECK_PDU_IS_TYPE_INDEX) && required >= 1 && required <= table->pdu_count)
        required = table->pdu_table[required - 1];
    int64_t required_type = pdu_type_index(world, table, required);
    check_set_violation(world, ROW_TYPE_CONSTRAINT, parts.pdu);
    if (parts.length && parts.encoding)
        return 1;
    if (required_type >= 0 && required_type < table->type_count) {
        uint32_t kind = table->type_table[required_type].kind;
        if (kind == K_OPEN_TYPE_51 || kind == K_OPEN_TYPE_64 || kind == K_OPEN_TYPE_65)
            return 1;
    }
    if (world->operation == OP_DECODE) {
        if (!parts.pdu && !parts.decoded)
            return 1;
        open_type_layout layout = open_type_layout_of(type);
        if (layout.pdu_width)
            store_int_sized(world, form, layout.pdu_width, required, ROW_TYPE_CONSTRAINT);
    } else if (parts.pdu != required) {
        return 0;
    }
    check_open_contents(world, required, parts.decoded, table);
    return 1;
}
