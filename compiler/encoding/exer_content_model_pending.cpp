// PENDING: the content tables and the content-model determinism checks replace this
// file. Until they are built a type gets no content table (content kind 6, which the
// later phases of this build do not read), and the determinism check ends the
// compilation as a service this build does not have whenever a content model could be
// non-deterministic: a SEQUENCE, SET, CHOICE or list type that carries USE-ORDER,
// EMBED-VALUES, USE-NIL, USE-TYPE or USE-UNION, or has a component or element that
// carries UNTAGGED or ANY-ELEMENT. Without these instructions every element of a
// content model has its own distinct name and nothing can be found.
#include "compiler/encoding/exer_content_model.h"

#include "compiler/basic/unavailable_service.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/encoding/exer_classify.h"
#include "compiler/encoding/exer_instructions.h"
#include "compiler/encoding/exer_records.h"

namespace {

// True when a part of the type's content has no element name of its own.
bool unnamed_part(const gen_type* part) {
    return part && (exer_carries(part, INSTRUCTION_UNTAGGED) || exer_carries(part, INSTRUCTION_ANY_ELEMENT));
}

} // namespace

void* exer_content_table(exer_type_record*) {
    return nullptr;
}

void exer_check_content_model(exer_type_record* record, bool) {
    const gen_type* type = record ? record->type : nullptr;
    if (!type) return;
    int32_t c = exer_kind_category(type->kind);
    bool structured = c == EXER_CAT_SEQUENCE || c == EXER_CAT_SET || c == EXER_CAT_CHOICE;
    bool list = c == EXER_CAT_SEQUENCE_OF || c == EXER_CAT_SET_OF;
    if (!structured && !list) return;
    bool matters = false;
    for (uint32_t kind : {INSTRUCTION_USE_ORDER, INSTRUCTION_EMBED_VALUES, INSTRUCTION_USE_NIL, INSTRUCTION_USE_TYPE,
                          INSTRUCTION_USE_UNION})
        matters = matters || exer_carries(type, kind);
    if (list) {
        matters = matters || unnamed_part(static_cast<const gen_type*>(type->detail));
    } else if (auto* s = static_cast<const structure_info*>(type->detail)) {
        for (int32_t i = 0; i < s->field_count; ++i) matters = matters || unnamed_part(s->fields[i].type);
    }
    if (matters) service_not_available("exer_check_content_model");
}
