// The set-up of the time-optimized coders, the type index and the per-type driver (see
// toed_index.h).
#include "javagen/coders/toed_index.h"

#include <cstring>
#include <unordered_set>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/num_value.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/range_lists.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/classes/java_writer.h"
#include "javagen/coders/oer/toed_oer.h"
#include "javagen/coders/toed_context.h"
#include "javagen/coders/toed_conventions.h"
#include "javagen/coders/toed_relations.h"
#include "javagen/coders/toed_rules.h"
#include "javagen/driver/java_emit.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"

toed_name_set toed_names;
toed_type_index toed_index;
const toed_index_entry toed_default_entry{};

namespace {

// The state of the run besides the index: the global restriction, the types of the PDU
// list, the visit marks of the weight walk and the queues of one class.
struct index_state {
    uint32_t restriction = 0;
    std::unordered_set<const gen_type*> listed;   // the types of the model's PDU list
    std::unordered_set<const gen_type*> visiting; // the visit marks of toed_index_type
    toed_request* queues[TOED_QUEUE_COUNT] = {};
};
index_state state;

bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds) {
    for (int32_t k : kinds)
        if (k == kind) return true;
    return false;
}

bool weighted_list_kind(int32_t kind) {
    return kind_in(kind, {GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED, GK_SEQUENCE_OF_ARRAY,
                          GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                          GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS});
}

const structure_info* structure_of(const gen_type* type) {
    return static_cast<const structure_info*>(type->detail);
}

uintptr_t key_bits(const gen_type* key) {
    return reinterpret_cast<uintptr_t>(key);
}

// The direction of the walk at a node: the node key's bit at the lowest position in
// which node key and searched key differ.
int branch(const toed_index_entry* node, const gen_type* key) {
    uintptr_t differ = key_bits(node->key) ^ key_bits(key);
    int position = __builtin_ctzll(static_cast<unsigned long long>(differ));
    return int((key_bits(node->key) >> position) & 1u);
}

void count_use(toed_index_entry* entry, uint32_t restriction) {
    if ((restriction & TOED_NO_DECODER) == 0 && (entry->uses & 3u) < 3u) entry->uses += 1u;
    if ((restriction & TOED_NO_ENCODER) == 0 && ((entry->uses >> 2) & 3u) < 3u) entry->uses += 4u;
}

toed_index_entry* find_or_insert(const gen_type* key) {
    toed_index_entry* entry = critbit_find(&toed_index, key);
    return entry != nullptr ? entry : critbit_insert(&toed_index, key);
}

// Whether two size-range lists hold the same ranges.
bool sizes_equal(const range_cell* a, const range_cell* b) {
    for (; a != nullptr && b != nullptr; a = a->next, b = b->next) {
        if ((a->flags & RANGE_IS_RANGE) != (b->flags & RANGE_IS_RANGE)) return false;
        const num_value* al = a->lower != nullptr ? bound_number(a->lower) : nullptr;
        const num_value* bl = b->lower != nullptr ? bound_number(b->lower) : nullptr;
        const num_value* au = cell_upper(a) != nullptr ? bound_number(cell_upper(a)) : nullptr;
        const num_value* bu = cell_upper(b) != nullptr ? bound_number(cell_upper(b)) : nullptr;
        if ((al == nullptr) != (bl == nullptr) || (au == nullptr) != (bu == nullptr)) return false;
        if (al != nullptr && num_compare(al, bl) != 0) return false;
        if (au != nullptr && num_compare(au, bu) != 0) return false;
    }
    return a == nullptr && b == nullptr;
}

const range_cell* per_sizes(const gen_type* type) {
    return type->info != nullptr ? type->info->root_sizes : nullptr;
}

void free_request(toed_request* request) {
    freemem(request->class_name);
    freemem(request->qualifier);
    freemem(request);
}

void clear_queues() {
    for (toed_request*& head : state.queues)
        while (head != nullptr) {
            toed_request* next = head->next;
            free_request(head);
            head = next;
        }
}

// Writes and removes the queued requests, queue by queue in table order and newest
// first, until all queues are empty; writing a request may queue more.
void drain_queues() {
    for (;;) {
        bool wrote = false;
        for (int q = 0; q < TOED_QUEUE_COUNT; ++q)
            while (state.queues[q] != nullptr) {
                toed_request* request = state.queues[q];
                state.queues[q] = request->next;
                const char* saved_prefix = toed_state.pa_info_prefix;
                bool per = q == TOED_QUEUE_PER_CONTAINING_ENCODERS || q == TOED_QUEUE_PER_CONTAINING_DECODERS;
                std::string prefix;
                if (per && request->qualifier != nullptr) {
                    prefix = std::string(request->qualifier) + "." + saved_prefix;
                    toed_state.pa_info_prefix = prefix.c_str();
                }
                toed_containing_writers(toed_queue_id(q), request);
                toed_state.pa_info_prefix = saved_prefix;
                free_request(request);
                wrote = true;
            }
        if (!wrote) return;
    }
}

const char* entry_name(const gen_type* type) {
    if (type == nullptr) return "(none)";
    if (type->info != nullptr && type->info->assigned_name != nullptr) return type->info->assigned_name;
    if (java_marks_exist(type) && java_marks_of(type).class_name != nullptr)
        return java_marks_of(type).class_name;
    const char* name = toed_type_message_name(type);
    return name != nullptr && *name != '\0' ? name : "(anonymous)";
}

} // namespace

// The tree.

toed_index_entry* critbit_find(toed_type_index* index, const gen_type* key) {
    toed_index_entry** link = &index->root;
    while (*link != nullptr) {
        toed_index_entry* node = *link;
        if (node->key == key) return node;
        link = &node->child[branch(node, key)];
    }
    index->slot = link;
    return nullptr;
}

toed_index_entry* critbit_insert(toed_type_index* index, const gen_type* key) {
    if (index->slot == nullptr || *index->slot != nullptr) {
        if (toed_index_entry* found = critbit_find(index, key)) return found;
    }
    auto* entry = static_cast<toed_index_entry*>(getmem(sizeof(toed_index_entry)));
    std::memset(entry, 0, sizeof *entry);
    entry->key = key;
    *index->slot = entry;
    index->slot = nullptr;
    if (index->last != nullptr)
        index->last->next = entry;
    else
        index->first = entry;
    index->last = entry;
    return entry;
}

const toed_index_entry* toed_lookup(const gen_type* type) {
    if (type == nullptr) return &toed_default_entry;
    const toed_index_entry* entry = critbit_find(&toed_index, toed_named_base_type(type));
    return entry != nullptr ? entry : &toed_default_entry;
}

// Kinds, weights and restrictions.

bool toed_kind_may_have_methods(const gen_type* type) {
    if (type == nullptr) return false;
    if (type->kind == GK_SEQUENCE) return !is_external_type(type);
    return kind_in(type->kind,
                   {GK_SET, GK_CHOICE, GK_SET_OF_ARRAY, GK_SET_OF_LINKED, GK_SET_OF_UNBOUNDED,
                    GK_SEQUENCE_OF_ARRAY, GK_SEQUENCE_OF_LINKED, GK_SEQUENCE_OF_UNBOUNDED, GK_SET_OF_DLINKED,
                    GK_SEQUENCE_OF_DLINKED, GK_SET_OF_DLINKED_PLUS, GK_SEQUENCE_OF_DLINKED_PLUS,
                    JK_HUGE_SET_OF, JK_HUGE_SEQUENCE_OF, GK_CLASS, GK_CONTENTS_WRAPPER});
}

int32_t toed_entry_weight(const gen_type* type) {
    if (type == nullptr) return 0;
    const toed_index_entry* entry = critbit_find(&toed_index, toed_named_base_type(type));
    return entry != nullptr ? entry->weight : 0;
}

int32_t toed_type_weight(const gen_type* type) {
    if (type == nullptr) return 0;
    const gen_type* base = toed_named_base_type(type);
    int32_t k = base->kind;
    if (k == GK_EMBEDDED_PDV || k == GK_CHARACTER_STRING) return 20;
    if (k < GK_SET) return 1;
    if (k == GK_SEQUENCE && is_external_type(base)) return 11;
    if (k == GK_SET || k == GK_SEQUENCE || k == GK_CHOICE) {
        int32_t w = 2;
        const structure_info* structure = structure_of(base);
        for (int32_t i = 0;
             structure != nullptr && structure->fields != nullptr && i < structure->field_count; ++i)
            if (structure->fields[i].offset >= 0) w += toed_entry_weight(structure->fields[i].type);
        return w;
    }
    if (weighted_list_kind(k)) return toed_entry_weight(static_cast<const gen_type*>(base->detail)) + 2;
    if (k == GK_CONTENTS_WRAPPER) {
        const structure_info* structure = structure_of(base);
        if (structure != nullptr && structure->fields != nullptr && structure->field_count == 2)
            return toed_entry_weight(structure->fields[1].type) + 2;
        return 1;
    }
    return 1;
}

uint32_t toed_pdu_coder_restriction(const gen_type* type) {
    const uint32_t both = TOED_NO_DECODER | TOED_NO_ENCODER;
    if (type == nullptr) return both;
    bool marked = (type->flags & GEN_TYPE_PDU) != 0 || state.listed.count(type) != 0;
    const toed_index_entry* found = critbit_find(&toed_index, type);
    const toed_index_entry* entry = found != nullptr ? found : &toed_default_entry;
    if (!marked || (entry->flags & TOED_ENTRY_PDU) == 0) return both;
    bool decoders = toed_decoder_uses(entry) != 0;
    bool encoders = toed_encoder_uses(entry) != 0;
    if (decoders && encoders) return 0;
    if (decoders) return TOED_NO_ENCODER;
    if (encoders) return TOED_NO_DECODER;
    return both;
}

int32_t toed_index_type(const gen_type* type, uint32_t restriction, int32_t context_weight) {
    if (type == nullptr) return 0;
    const gen_type* base = toed_named_base_type(type);
    toed_index_entry* entry = find_or_insert(base);
    count_use(entry, restriction);
    bool may_have = toed_kind_may_have_methods(base);
    if ((toed_decoder_uses(entry) > 1 && toed_encoder_uses(entry) > 1) || state.visiting.count(base) != 0)
        return may_have ? 1 : entry->weight;
    state.visiting.insert(base);
    int32_t w = 1;
    int32_t k = base->kind;
    if (k == GK_EMBEDDED_PDV || k == GK_CHARACTER_STRING) {
        w = 20;
    } else if (k == GK_SEQUENCE && is_external_type(base)) {
        w = 11;
    } else if (k == GK_SET || k == GK_SEQUENCE || k == GK_CHOICE) {
        w = 2;
        const structure_info* structure = structure_of(base);
        int32_t n = structure != nullptr ? structure->field_count : 0;
        for (int32_t i = 0; structure != nullptr && structure->fields != nullptr && i < n; ++i)
            if (structure->fields[i].offset >= 0)
                w += toed_index_type(structure->fields[i].type, restriction, n);
    } else if (weighted_list_kind(k)) {
        w = toed_index_type(static_cast<const gen_type*>(base->detail), restriction, 0) + 2;
        if ((flag_on(flag::per) || flag_on(flag::uper)) && type != base &&
            !sizes_equal(per_sizes(type), per_sizes(base))) {
            if ((restriction & TOED_NO_DECODER) == 0) entry->flags |= TOED_ENTRY_PER_LIST_DECODER;
            if ((restriction & TOED_NO_ENCODER) == 0) entry->flags |= TOED_ENTRY_PER_LIST_ENCODER;
        }
    } else if (k == GK_CONTENTS_WRAPPER) {
        const structure_info* structure = structure_of(base);
        if (structure != nullptr && structure->fields != nullptr && structure->field_count == 2)
            w = toed_index_type(structure->fields[1].type, restriction, 0) + 2;
    }
    if ((w > 50 || context_weight + w > 100) && may_have) {
        count_use(entry, restriction);
        w = 1;
    }
    entry->weight = w;
    state.visiting.erase(base);
    return w;
}

// The set-up.

void toed_prepare(codegen_model* model) {
    toed_names = toed_name_set{"encode",
                               "encodeValue",
                               "decode",
                               "decodeValue",
                               "EncoderOutput",
                               "XerWriter",
                               "JsonWriter",
                               "sink",
                               "DecoderInput",
                               "XerReader",
                               "JsonReader",
                               "source",
                               "OutputBitStream",
                               "InputBitStream",
                               "elements",
                               "mChosenValue",
                               "mChosenFlag",
                               "tag",
                               "tagKind",
                               "optFields",
                               "mandatotyFields",
                               ".mLength",
                               ".position()",
                               nullptr,
                               nullptr,
                               "printValue",
                               "com.vyr.util.ExceptionDescriptor",
                               "com.vyr.coders.Debug",
                               "coder",
                               "printer",
                               "writer",
                               "saveVFE"};
    static std::string input_length, input_position;
    input_length = std::string(toed_names.input) + toed_names.length_member;
    input_position = std::string(toed_names.input) + toed_names.position_call;
    toed_names.input_length = input_length.c_str();
    toed_names.input_position = input_position.c_str();
    java_emitter.temp_kinds = java_temp_kinds;
    state.restriction = (flag_on(flag::decodeonly) ? TOED_NO_ENCODER : 0u) |
                        (flag_on(flag::encodeonly) ? TOED_NO_DECODER : 0u);
    toed_index = toed_type_index{};
    state.listed.clear();
    state.visiting.clear();
    auto index_pdu = [](const gen_type* type) {
        state.listed.insert(type);
        bool taken = (type->flags & GEN_TYPE_PDU) != 0;
        if (!taken) {
            const gen_type* end = java_reference_chain_end(type);
            taken = end != nullptr && end->kind != GK_VALUE_SET;
        }
        if (!taken) return;
        toed_index_entry* entry = find_or_insert(type);
        uint32_t own =
            type->info != nullptr ? type->info->directives[0] & (DIR1_ENCODEONLY | DIR1_DECODEONLY) : 0u;
        uint32_t restriction = own | state.restriction;
        if (toed_named_base_type(type) != type) count_use(entry, restriction);
        entry->flags |= TOED_ENTRY_PDU;
        toed_index_type(type, restriction, 0);
    };
    for (int32_t i = 0; model != nullptr && model->pdus != nullptr && i < model->pdus->count; ++i) {
        const auto* type = static_cast<const gen_type*>(model->pdus->slots[i]);
        if (type != nullptr) index_pdu(type);
    }
    // Under -relaySafe the PDU list holds records apart from the types whose classes are
    // written; the types marked as PDUs are indexed as well, so that they get their methods.
    const slot_vector* written[] = {model != nullptr ? model->types : nullptr,
                                    model != nullptr ? model->alt_types : nullptr};
    for (const slot_vector* types : written) {
        for (int32_t i = 0; types != nullptr && types->slots != nullptr && i < types->count; ++i) {
            const auto* type = static_cast<const gen_type*>(types->slots[i]);
            if (type != nullptr && (type->flags & GEN_TYPE_PDU) != 0 && state.listed.count(type) == 0)
                index_pdu(type);
        }
    }
    for (toed_index_entry* entry = toed_index.first; entry != nullptr; entry = entry->next) {
        int d = toed_decoder_uses(entry);
        int e = toed_encoder_uses(entry);
        bool may_have = toed_kind_may_have_methods(entry->key);
        if (e > 1 && may_have) entry->flags |= TOED_ENTRY_OWN_ENCODER;
        if (d > 1 && may_have) entry->flags |= TOED_ENTRY_OWN_DECODER;
        if (((entry->flags & TOED_ENTRY_PDU) != 0 && (d != 0 || e != 0)) || ((d > 1 || e > 1) && may_have))
            entry->flags |= TOED_ENTRY_HAS_METHODS;
    }
    if (model != nullptr) toed_analyse_relations(model);
}

// The driver.

void toed_write_type_coders(FILE* file, const gen_type* type) {
    java_emitter.file = file;
    java_emitter.level = java_level;
    clear_queues();
    const toed_index_entry* found = type != nullptr ? critbit_find(&toed_index, type) : nullptr;
    const toed_index_entry* entry = found != nullptr ? found : &toed_default_entry;
    if (flag_on(flag::ber)) {
        toed_ber_encoders(type, entry);
        toed_ber_decoders(type, entry);
    }
    if (flag_on(flag::der)) {
        toed_der_encoders(type, entry);
        if (!flag_on(flag::ber)) toed_ber_decoders(type, entry);
    }
    if (flag_on(flag::per) || flag_on(flag::uper)) {
        toed_per_encoders(type, entry);
        toed_per_decoders(type, entry);
    }
    if (flag_on(flag::oer) || flag_on(flag::coer)) {
        toed_oer_encoders(type, entry);
        toed_oer_decoders(type, entry);
    }
    if (flag_on(flag::json)) {
        toed_json_encoders(type, entry);
        toed_json_decoders(type, entry);
    }
    if (flag_on(flag::xer) || flag_on(flag::cxer)) {
        toed_xer_encoders(type, entry);
        toed_xer_decoders(type, entry);
    }
    drain_queues();
    toed_write_check_removed_if_requested();
}

// The queues.

bool toed_queue_has(toed_queue_id queue, const char* class_name, const char* qualifier) {
    if (queue < 0 || queue >= TOED_QUEUE_COUNT || class_name == nullptr) return false;
    for (const toed_request* r = state.queues[queue]; r != nullptr; r = r->next) {
        if (std::strcmp(r->class_name, class_name) != 0) continue;
        if (r->qualifier == nullptr || qualifier == nullptr || std::strcmp(r->qualifier, qualifier) == 0)
            return true;
    }
    return false;
}

bool toed_queue_request(toed_queue_id queue, const gen_type* type, const char* class_name,
                        const char* qualifier) {
    if (queue < 0 || queue >= TOED_QUEUE_COUNT || class_name == nullptr) return false;
    if (toed_queue_has(queue, class_name, qualifier)) return false;
    auto* request = static_cast<toed_request*>(getmem(sizeof(toed_request)));
    request->type = type;
    request->class_name = dupstr(class_name);
    request->qualifier = qualifier != nullptr ? dupstr(qualifier) : nullptr;
    request->next = state.queues[queue];
    state.queues[queue] = request;
    return true;
}

int toed_queue_length(toed_queue_id queue) {
    int n = 0;
    for (const toed_request* r = queue >= 0 && queue < TOED_QUEUE_COUNT ? state.queues[queue] : nullptr;
         r != nullptr; r = r->next)
        ++n;
    return n;
}

std::string toed_index_dump() {
    std::string text;
    char line[256];
    for (const toed_index_entry* e = toed_index.first; e != nullptr; e = e->next) {
        std::snprintf(line, sizeof line, " pdu=%d dec=%d enc=%d weight=%d flags=0x%X\n",
                      (e->flags & TOED_ENTRY_PDU) != 0 ? 1 : 0, toed_decoder_uses(e), toed_encoder_uses(e),
                      e->weight, e->flags);
        text += entry_name(e->key);
        text += line;
    }
    return text;
}

void toed_index_reset() {
    clear_queues();
    toed_index = toed_type_index{};
    state.restriction = 0;
    state.listed.clear();
    state.visiting.clear();
    toed_context_reset();
    toed_ber_weights_reset();
}
