// Whether a value of one type may stand for a value of another: the test by which the
// environment shows a value by the name of a value reference whose type matches. Types are
// compared structurally (codes, kinds, widths, components, named numbers), recursing into
// component and element types.
#include "runtime/notation/type_match.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/core/api_frame.h"
#include "runtime/core/diagnostics.h"
#include "runtime/core/value_compare.h"
#include "runtime/core/values_match.h"
#include "runtime/notation/display_text.h"
#include "runtime/values/type_queries.h"

namespace {

// Reason codes of the comparison.
enum : int32_t {
    MATCH = 0,
    DIFFERENT_CODE = 1,        // different type codes, or contained on one side only
    DIFFERENT_DEFAULT = 2,     // default values differ (or cannot be shown)
    DEFAULT_ONE_SIDE = 3,
    DIFFERENT_NAME = 4,        // pointer forms differ and the type names do not agree
    DIFFERENT_COUNT = 5,       // component or named-number counts differ
    OPTIONAL_ONE_SIDE = 6,
    EXTENSION_ONE_SIDE = 7,
    DIFFERENT_ITEM = 8,        // a named number without a name, or renamed
    DIFFERENT_KIND = 9,
    DIFFERENT_COMPONENT_KIND = 10,
    DIFFERENT_OID_BOUND = 11,
    DIFFERENT_OID_WIDTH = 12,
    DIFFERENT_SIZE = 13,       // INTEGER/REAL storage sizes, or a fixed string's upper bound
    SAME_NAME_BY_POINTER = 14, // same type name, the reference's type held through a pointer
    SAME_NAME = 15,
    DIFFERENT_WIDTH = 16,
    DIFFERENT_CONTAINED_BOUND = 17,
    DIFFERENT_CONTAINED_WIDTH = 18,
    REMOVED_ONE_SIDE = 19,
};

const ct_type_entry* entry(const void* type) { return static_cast<const ct_type_entry*>(type); }

bool open_with_fixed_type(const ct_type_entry* t) {
    return t->kind == K_OPEN_TYPE_DEFERRED || t->kind == K_OPEN_TYPE_HANDLE;
}

// One comparison: the world and the pairs of types under comparison, so that two recursive
// types that are alike end their recursion where a pair comes round again.
struct type_matcher {
    VyrGlobal* world;
    std::vector<std::pair<const ct_type_entry*, const ct_type_entry*>> open_pairs;

    // The field entry i of a structured type.
    const ct_field_entry& field(const ct_type_entry* t, uint32_t i) const {
        return world->controlTable->field_table[t->first_index + i];
    }
    // The type entry at `index`, or null.
    const ct_type_entry* type_at(uint32_t index) const {
        const control_table* table = world->controlTable;
        return index < table->type_count ? &table->type_table[index] : nullptr;
    }

    // Named numbers or enumerators: counts must agree, every item must have a name, and an
    // item whose value is the same on both sides must keep its name.
    int32_t named_items(const ct_type_entry* a, const ct_type_entry* b) const {
        uint32_t n = iaapi_enumerator_count(world, a);
        if (n != iaapi_enumerator_count(world, b))
            return DIFFERENT_COUNT;
        for (uint32_t i = 0; i < n; ++i) {
            const char* x = iaapi_named_item_name(world, a, i);
            const char* y = iaapi_named_item_name(world, b, i);
            if (!x || !y)
                return DIFFERENT_ITEM;
            if (std::strcmp(x, y) != 0 && vyrIaGetNamedNumberValue(world, a, i) == vyrIaGetNamedNumberValue(world, b, i))
                return DIFFERENT_ITEM;
        }
        return MATCH;
    }

    // The display text of the DEFAULT value of a component of type `t` (field_default_value
    // gives its slot) in *text; false when it has none. Codes raised on the way reach no error
    // hook: the comparison only needs to know that there is no text.
    bool default_text(const ct_type_entry* t, const ct_field_entry& f, std::string* text) const {
        const void* slot = field_default_value(world, &f);
        if (!slot)
            return false;
        uint32_t flags = world->valueApi.optionBits;
        world->valueApi.optionBits = (flags | API_NO_CALLBACK_A) & ~API_NO_CALLBACK_B;
        char* shown = vyrIaValueToDisplay(world, t, slot);
        world->valueApi.optionBits = flags;
        if (!shown)
            return false;
        *text = shown;
        vyrIaFreeText(world, shown);
        return true;
    }

    // Whether two DEFAULT values of component type `t` are equal: both have a display text
    // and the texts are the same (an empty text, such as that of ''H, is a text).
    bool defaults_equal(const ct_type_entry* t, const ct_field_entry& fa, const ct_field_entry& fb) const {
        std::string x, y;
        return default_text(t, fa, &x) && default_text(t, fb, &y) && x == y;
    }

    // Components of structures and CHOICEs, one by one.
    int32_t components(const ct_type_entry* a, const ct_type_entry* b) {
        if (a->count != b->count)
            return DIFFERENT_COUNT;
        for (uint32_t i = 0; i < a->count; ++i) {
            const ct_field_entry& fa = field(a, i);
            const ct_field_entry& fb = field(b, i);
            bool ra = (fa.field_flags & FF_DEFAULT) && !(fa.field_flags & FF_OPTIONAL);
            bool rb = (fb.field_flags & FF_DEFAULT) && !(fb.field_flags & FF_OPTIONAL);
            if (ra != rb)
                return REMOVED_ONE_SIDE;
            if (ra)
                continue;
            const ct_type_entry* ta = type_at(fa.type_index);
            const ct_type_entry* tb = type_at(fb.type_index);
            if (!ta || !tb)
                return DIFFERENT_COMPONENT_KIND;
            if (ta->kind != tb->kind)
                return DIFFERENT_COMPONENT_KIND;
            if (bool(fa.field_flags & FF_OPTIONAL) != bool(fb.field_flags & FF_OPTIONAL))
                return OPTIONAL_ONE_SIDE;
            if (bool(fa.field_flags & FF_AFTER_EXTENSION_MARKER) != bool(fb.field_flags & FF_AFTER_EXTENSION_MARKER))
                return EXTENSION_ONE_SIDE;
            if (bool(fa.field_flags & FF_DEFAULT) != bool(fb.field_flags & FF_DEFAULT))
                return DEFAULT_ONE_SIDE;
            if ((fa.field_flags & FF_DEFAULT) && !structured_or_list(vyrIaGetAsn1Type(world, ta)) &&
                !defaults_equal(ta, fa, fb))
                return DIFFERENT_DEFAULT;
            if (int32_t r = compare(ta, tb))
                return r;
        }
        return MATCH;
    }

    static bool structured_or_list(uint32_t code) {
        switch (code) {
        case IA_CHARACTER_STRING: case IA_CHOICE: case IA_CLASS: case IA_EMBEDDED_PDV: case IA_SEQUENCE:
        case IA_SET: case IA_SEQUENCE_OF: case IA_SET_OF:
            return true;
        default:
            return false;
        }
    }

    // The comparison of two types where neither is an open type with a fixed type.
    int32_t plain(const ct_type_entry* a, const ct_type_entry* b) {
        uint32_t code = vyrIaGetAsn1Type(world, a);
        if (code != vyrIaGetAsn1Type(world, b))
            return DIFFERENT_CODE;
        if (a->kind != b->kind)
            return DIFFERENT_KIND;
        if (a->aux_word != b->aux_word)
            return DIFFERENT_WIDTH;
        if ((a->type_flags & TF_POINTER) != (b->type_flags & TF_POINTER)) {
            const char* x = vyrIaGetTypeName(world, a);
            const char* y = vyrIaGetTypeName(world, b);
            if (!x || !y || std::strcmp(x, y) != 0)
                return DIFFERENT_NAME;
            return (a->type_flags & TF_POINTER) ? SAME_NAME_BY_POINTER : SAME_NAME;
        }
        // A fixed-size character string keeps its SIZE upper bound in the type entry.
        if (a->kind == K_CHAR_STRING_PADDED && a->upper_bound != b->upper_bound)
            return DIFFERENT_SIZE;
        switch (code) {
        case IA_BIT_STRING:
        case IA_OCTET_STRING: {
            bool ca = a->kind == K_CONTENTS_CONSTRAINED;
            bool cb = b->kind == K_CONTENTS_CONSTRAINED;
            if (ca != cb)
                return DIFFERENT_CODE;
            if (!ca)
                return named_items(a, b);
            if (a->upper_bound != b->upper_bound)
                return DIFFERENT_CONTAINED_BOUND;
            if (a->aux_word != b->aux_word)
                return DIFFERENT_CONTAINED_WIDTH;
            const ct_type_entry* ea = type_at(field(a, 0).type_index);
            const ct_type_entry* eb = type_at(field(b, 0).type_index);
            return ea && eb && ea->kind == eb->kind ? MATCH : DIFFERENT_CODE;
        }
        case IA_CHARACTER_STRING: case IA_CHOICE: case IA_CLASS: case IA_EMBEDDED_PDV: case IA_SEQUENCE:
        case IA_SET:
            return components(a, b);
        case IA_ENUMERATED:
            return named_items(a, b);
        case IA_INTEGER:
        case IA_REAL:
            return a->c_size != b->c_size || a->aux_word != b->aux_word ? DIFFERENT_SIZE : MATCH;
        case IA_OBJECT_IDENTIFIER:
        case IA_RELATIVE_OID:
            if (a->upper_bound != b->upper_bound)
                return DIFFERENT_OID_BOUND;
            return a->aux_word != b->aux_word ? DIFFERENT_OID_WIDTH : MATCH;
        case IA_SEQUENCE_OF:
        case IA_SET_OF: {
            const ct_type_entry* ea = type_at(a->first_index);
            const ct_type_entry* eb = type_at(b->first_index);
            if (!ea || !eb)
                return ea == eb ? MATCH : DIFFERENT_KIND;
            return compare(ea, eb);
        }
        default:
            return MATCH;
        }
    }

    // The comparison of a with b, first type a value reference's.
    int32_t compare(const ct_type_entry* a, const ct_type_entry* b) {
        // An open type with a fixed type stands for that type; a chain of them is followed at
        // most as many steps as the table has types.
        for (uint32_t steps = 0; a != b; ++steps) {
            bool oa = open_with_fixed_type(a);
            bool ob = open_with_fixed_type(b);
            if (!oa && !ob)
                break;
            if (oa && ob && a->first_index == b->first_index &&
                (a->type_flags & TF_POINTER) == (b->type_flags & TF_POINTER))
                return MATCH;
            const ct_type_entry* fa = oa ? vyrIaGetTypeHandle(world, a->first_index) : a;
            const ct_type_entry* fb = ob ? vyrIaGetTypeHandle(world, b->first_index) : b;
            if (!fa || !fb || steps > world->controlTable->type_count)
                return DIFFERENT_CODE;
            a = fa;
            b = fb;
        }
        if (a == b)
            return MATCH;
        // A pair already under comparison counts as compatible here: whatever differs in it is
        // found where that comparison goes on.
        for (const auto& pair : open_pairs)
            if (pair.first == a && pair.second == b)
                return MATCH;
        open_pairs.emplace_back(a, b);
        int32_t result = plain(a, b);
        open_pairs.pop_back();
        return result;
    }
};

}  // namespace

int32_t vyrIaValueRefMatches(VyrGlobal* world, const void* a, const void* b) {
    if (a == b)
        return MATCH;
    if (!world || !world->controlTable || !a || !b)
        return DIFFERENT_CODE;
    type_matcher matcher{world, {}};
    return matcher.compare(entry(a), entry(b));
}

int32_t vyrIaCompareValues(VyrGlobal* world, const void* type, const void* a, const void* b) {
    uint32_t index = iaapi_type_index(world, type);
    if (index == 0xFFFFFFFFu)
        return api_raise_error(world, 20, nullptr, nullptr);
    // The comparator takes a type index under XF_TYPE_INDEX; the caller's setting is kept.
    uint32_t saved = world->extendedFlags;
    world->extendedFlags |= XF_TYPE_INDEX;
    int32_t result = VyrCmpValue(world, int32_t(index), a, b);
    world->extendedFlags = saved;
    return result == 0 ? 0 : api_raise_error(world, 70, nullptr, nullptr);
}
