// Table constraints (a component's value must equal the matching field of some object of an
// object set) and type constraints of open types (the open type's contents must be of one
// PDU) for the run-time constraint checker. Open types that pass have their decoded contents
// checked in turn through the checker's open-type hook.
#include <cstdint>
#include <cstring>

#include "runtime/constraints/constraint_checker.h"
#include "runtime/core/relations.h"
#include "runtime/core/table_access.h"
#include "runtime/core/value_services.h"
#include "runtime/core/values_match.h"
#include "runtime/values/value_representation.h"

namespace {

// Class field flags: the field matches any value; the field is UNIQUE.
constexpr uint16_t CLASS_FIELD_ANY = 0x8;
constexpr uint16_t CLASS_FIELD_UNIQUE = 0x40;
// Flag of an object set's flag word: the set is extensible.
constexpr uint16_t OBJECT_SET_EXTENSIBLE = 0x4;
// Message rows of these checks.
constexpr int32_t ROW_TABLE_CONSTRAINT = 34;   // "0068S: Table constraint violated"
constexpr int32_t ROW_TYPE_CONSTRAINT = 41;    // "0078S: Type constraint violated, PDU number = "
constexpr int32_t ROW_RELATION = 35;           // "0069S: Component relation constraint violated"
constexpr int32_t ROW_RELATION_UNIQUE = 284;   // the same, for a key that names an object of an extensible set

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

// True when object set `set` is treated as extensible: always while the object sets are not
// linked, otherwise when its flag word says so.
bool set_treated_extensible(const VyrGlobal* world, uint32_t set) {
    if (!(world->internalFlags & IF_OBJECT_SETS_LINKED))
        return true;
    return world->objectSetFlags && (world->objectSetFlags[set] & OBJECT_SET_EXTENSIBLE);
}

// True when the value is accepted although no object of set `set` matched it: while decoding,
// and while encoding or checking without strict checking (or encoding without constraint
// checks); each only for a set that is treated as extensible. An extensible object set admits
// objects that the specification does not list (an algorithm or extension defined later), so
// a value that names one is a value of the type: what decodes and checks also encodes again.
bool unmatched_accepted(const VyrGlobal* world, uint32_t set) {
    if (!set_treated_extensible(world, set))
        return false;
    switch (world->operation) {
    case OP_DECODE: return true;
    case OP_ENCODE:
        return (world->operationFlags & VYR_AUTO_ENCODE_WITHOUT_CHECKING_CONSTRAINT) != 0 || !check_strict(world);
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
        if (field_type->kind != K_OPEN_TYPE || !read_open_type(field_type, setting, &theirs))
            return false;
        if (theirs.pdu != open->pdu || open->pdu <= 0 || open->pdu > table->type_count)
            return false;
        return values_match(open->decoded, theirs.decoded, &table->type_table[open->pdu], world, false);
    }
    return values_match(form, setting, type, world, false);
}

// Checks the decoded contents of an open type as PDU `pdu` through the checker's hook.
void check_open_contents(VyrGlobal* world, int64_t pdu, void* decoded, const control_table* table) {
    if (pdu > 0 && pdu <= INT32_MAX)
        check_nested_pdu(world, int32_t(pdu), decoded, table, nullptr);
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
            result = unmatched_accepted(world, set) ? 1 : 0;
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
        if (kind == K_OPEN_TYPE || kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE)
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

namespace {

// True when field-table index `field` is one of the fields of `class_type`.
bool is_field_of(const ct_type_entry* class_type, uint32_t field) {
    return field >= class_type->first_index && field - class_type->first_index < class_type->count;
}

// The class field that at-reference entry `index` compares its key with.
uint32_t reference_class_field(const control_table* table, uint32_t index) {
    const ct_constraint_entry& entry = table->constraint_table[index];
    if (entry.ckind == CK_REF_RELATIVE_LEVELS) {
        // {key component, class field, levels up}
        uint16_t words[2] = {0, 0};
        if (entry.value)
            std::memcpy(words, reinterpret_cast<const void*>(entry.value), sizeof words);
        return words[1];
    }
    return (uint32_t(entry.value) >> 16) & 0xFFFF;
}

// Whether the object holds the recorded key in the class field of at-reference entry `index`;
// `unique` receives whether that field is UNIQUE. A field that is an open type or matches any
// value matches every key.
bool relation_field_matches(VyrGlobal* world, const control_table* table, uint32_t index, const void* object,
                            const ct_type_entry* class_type, const relation_key* references, bool* unique) {
    uint32_t class_field = reference_class_field(table, index);
    *unique = false;
    if (!is_field_of(class_type, class_field))
        return false;
    const ct_field_entry& field = table->field_table[class_field];
    *unique = (field.field_flags & CLASS_FIELD_UNIQUE) != 0;
    if ((field.field_flags & CLASS_FIELD_ANY) || table->type_table[field.type_index].kind == K_OPEN_TYPE)
        return true;
    return relation_match_object(world, index, references, static_cast<const unsigned char*>(object), class_type);
}

// The PDU number that the object holds in type field `field_index` (its DEFAULT when absent;
// searched in embedded objects when the field belongs to one), 0 when none.
int64_t object_type_field_pdu(VyrGlobal* world, const control_table* table, const ct_type_entry* class_type,
                              uint32_t field_index, const void* object) {
    const ct_field_entry* field = &table->field_table[field_index];
    if (!is_field_of(class_type, field_index))
        return relation_object_type(world, field, class_type, static_cast<const unsigned char*>(object));
    const unsigned char* setting = object_field_form(world, table, class_type, field_index, object);
    return setting ? get_int_sized(setting, table->type_table[field->type_index].c_size) : 0;
}

// The outcome of comparing the constrained open type with the object that its key selects.
enum class open_verdict { selected, mismatch, accepted };

// An open type against the type field of a selected object. An open type that holds no value,
// or still holds its encoding, cannot contradict the object: it is accepted (while decoding the
// object's PDU, when it names one, is then taken over). Otherwise the object's PDU must name a
// PDU, and unless that PDU is an open type itself the decoded value must be of it. `pdu`
// receives the object's PDU number.
open_verdict open_type_against_object(VyrGlobal* world, const control_table* table, const open_type_parts& parts,
                                      const ct_type_entry* class_type, uint32_t field_index, const void* object,
                                      int64_t* pdu) {
    bool decoding = world->operation == OP_DECODE;
    bool holds_nothing = !parts.pdu && !parts.decoded;
    bool encoded = parts.length && parts.encoding;
    if (!decoding && (holds_nothing || encoded))
        return open_verdict::accepted;
    *pdu = object_type_field_pdu(world, table, class_type, field_index, object);
    int64_t type_index = pdu_type_index(world, table, *pdu);
    if (holds_nothing || encoded)
        return type_index >= 0 ? open_verdict::selected : open_verdict::accepted;
    if (type_index < 0)
        return open_verdict::mismatch;
    uint32_t kind = table->type_table[type_index].kind;
    bool open = kind == K_OPEN_TYPE || kind == K_OPEN_TYPE_DEFERRED || kind == K_OPEN_TYPE_HANDLE;
    if (!open && parts.decoded && parts.pdu != *pdu)
        return open_verdict::mismatch;
    return open_verdict::selected;
}

} // namespace

// Kind 17 when the relation frame closes: the value (recorded with the check, in
// `checkerFrame`) equals the constrained field of the object that the key selects.
uint8_t relation_constraint_check(const control_table* table, const ct_type_entry* type, error_frame* frame,
                                  uint32_t index) {
    VyrGlobal* world = frame->world;
    VyrValueLayerFields& v = world->values;
    auto* record = v.containedMode == CONTAINED_PENDING ? static_cast<relation_open_type*>(v.checkerFrame) : nullptr;
    ct_object_set_entry* sets = world->objectSetEntries;
    if (!sets || !record || !table->field_table)
        return 1;
    const ct_constraint_entry& entry = table->constraint_table[index];
    uint32_t first_reference = uint32_t(entry.value) & 0xFFFF;
    const ct_constraint_entry& table_entry = table->constraint_table[(uint32_t(entry.value) >> 16) & 0xFFFF];
    uint32_t field_index = uint32_t(table_entry.value) & 0xFFFF;
    uint32_t set = (uint32_t(table_entry.value) >> 16) & 0xFFFF;
    if (set >= table->object_set_count || sets[set].class_index >= table->type_count)
        return 1;
    const ct_type_entry* class_type = &table->type_table[sets[set].class_index];
    if (!is_field_of(class_type, field_index))
        return 1;
    unsigned char* form = record->block ? value_form(type, record->block) : nullptr;
    if (!form)
        return check_null_value(frame);
    const ct_field_entry& field = table->field_table[field_index];
    const ct_type_entry* field_type = &table->type_table[field.type_index];
    open_type_parts parts{};
    bool is_open = read_open_type(type, form, &parts);
    // The deferred forms hold the PDU that the table fixes for them, not one an object names.
    if (is_open && type->kind != K_OPEN_TYPE)
        return 1;
    bool type_field = is_open && field_type->kind == K_TYPE_FIELD_SETTING;

    // 1. The object that the key selects.
    bool selected = false;
    bool unique_key = false;
    int64_t object_pdu = 0;
    for (const ct_object_node* node = sets[set].objects; node && !selected; node = node->next) {
        if (!node->value)
            continue;
        bool unique = false;
        if (!relation_field_matches(world, table, first_reference, node->value, class_type, record->references,
                                    &unique))
            continue;
        unique_key = unique_key || unique;
        if (field.field_flags & CLASS_FIELD_ANY) {
            selected = true;
        } else if (type_field) {
            open_verdict verdict =
                open_type_against_object(world, table, parts, class_type, field_index, node->value, &object_pdu);
            if (verdict == open_verdict::accepted)
                return 1;
            selected = verdict == open_verdict::selected;
        } else {
            selected = object_matches(world, table, class_type, field_index, node->value, type, form,
                                      is_open ? &parts : nullptr);
        }
        // A UNIQUE key names one object at most.
        if (unique)
            break;
    }

    if (selected) {
        if (type_field) {
            // 2. While decoding an open type without a PDU number takes the object's.
            if (world->operation == OP_DECODE && !parts.pdu && object_pdu) {
                open_type_layout layout = open_type_layout_of(type);
                if (layout.pdu_width)
                    store_int_sized(world, form, layout.pdu_width, object_pdu, ROW_RELATION);
                parts.pdu = object_pdu;
            }
            // 3. The decoded value is checked as that PDU, reported under the component.
            if (parts.pdu > 0 && parts.pdu <= INT32_MAX && parts.decoded && !(parts.length && parts.encoding))
                check_nested_pdu(world, int32_t(parts.pdu), parts.decoded, table, record->savedContext);
        }
        return 1;
    }

    // 4. No object selected: a key that no object holds is accepted where unmatched values
    // are; a UNIQUE key that names an object whose field differs is a violation.
    v.violationArgument = nullptr;
    if (!unique_key && unmatched_accepted(world, set))
        return 1;
    v.violationRow = unique_key && set_treated_extensible(world, set) ? ROW_RELATION_UNIQUE : ROW_RELATION;
    if (record->savedContext)
        world->contextChain = record->savedContext;
    return 0;
}
