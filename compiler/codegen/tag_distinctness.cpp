// Tag distinctness of the generated model: for SET, SEQUENCE, CHOICE, EMBEDDED PDV,
// CHARACTER STRING and information object class types the sets of tags that X.680 requires
// to be distinct, computed once per type and stored in its tag_set; conflicts are
// reported once (a type whose structure was already checked through another type that
// shares it is checked silently). Also the tag set of all PDUs for -uniquepdu.
#include "compiler/codegen/tag_distinctness.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "compiler/ast/directive_bits.h"
#include "compiler/ast/tag_list.h"
#include "compiler/ast/type_info.h"
#include "compiler/ast/type_node.h"
#include "compiler/basic/compat_flags.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/message_catalogue.h"
#include "compiler/basic/messages.h"
#include "compiler/basic/option_queries.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model_allocators.h"
#include "compiler/codegen/generated_kinds.h"
#include "compiler/lex/source_lines.h"

namespace {

tag_set empty_sentinel{nullptr, 0};
tag_set error_sentinel{nullptr, 0};

// Conflicts counted per attribute record: a type whose record (or one it derives from)
// had a conflict gets the error sentinel without a second report.
std::unordered_map<const type_info*, int32_t> conflict_counts;

// What the entries of the set being built stand for: by position, the component's field
// (structures) or the PDU's type (the PDU set).
struct alternative_map {
    std::map<uint32_t, const gen_field*> fields;
    std::map<uint32_t, gen_type*> types;
};

// The structure being checked and how its conflicts are reported.
struct check_context {
    gen_type* structure = nullptr;
    std::string name;         // the type's name, else "the CHOICE", "the SET" or "the SEQUENCE"
    bool silent = false;      // the structure was already checked through a type sharing it
    bool pdus = false;        // the set is the set of all PDUs
    bool extensible = false;  // an extensible SET or CHOICE (extension additions in canonical order)
    int32_t line = 0;         // where conflicts are reported
    gen_type* top_type = nullptr; // the type of the assignment being checked, and its name
    std::string top_name;
    alternative_map alternatives;
};
check_context context;

// Saves the context around a nested computation and puts it back on every exit.
struct context_guard {
    check_context saved;
    context_guard() : saved(context) {}
    ~context_guard() { context = saved; }
};

// The structures whose tag checks are running (outermost first).
std::unordered_set<const structure_info*> structures_in_progress;
// The types met while their structure was in progress, which take its tag set when it is done.
std::unordered_map<const structure_info*, std::vector<gen_type*>> waiting_for_structure;

// Marks a structure as being checked for as long as it lives.
struct progress_guard {
    const structure_info* structure;
    explicit progress_guard(const structure_info* s) : structure(s) { structures_in_progress.insert(s); }
    ~progress_guard() { structures_in_progress.erase(structure); }
};

bool is_userfield(const gen_type* type) {
    return type != nullptr && type->info != nullptr && (type->info->directives[0] & DIR1_USERFIELD) != 0;
}
bool is_untagged(const gen_type* type) {
    return short_array_count(type->tags) == 0;
}
bool is_marker(const gen_field& field) {
    return (field.flags & GEN_FIELD_EXTENSION_MARKER) != 0;
}
bool is_optional(const gen_field& field) {
    return (field.flags & GEN_FIELD_OPTIONAL) != 0;
}
bool is_addition(const gen_field& field) {
    return (field.flags & GEN_FIELD_EXTENSION) != 0;
}

structure_info* structure_of(const gen_type* type) {
    return static_cast<structure_info*>(type->detail);
}

// A type is extensible when its EXTENSIBLE copy is set or one of its fields stands for
// an extension marker.
bool type_is_extensible(const gen_type* type) {
    if ((type->flags & GEN_TYPE_EXTENSIBLE) != 0) return true;
    structure_info* s = structure_of(type);
    if (s == nullptr || s->fields == nullptr) return false;
    for (int32_t i = 0; i < s->field_count; ++i)
        if (is_marker(s->fields[i])) return true;
    return false;
}

// The first attribute record along the derivation chain of the type's record (the
// record itself first) that has a recorded conflict, or none.
bool has_recorded_conflict(const gen_type* type) {
    if (conflict_counts.empty()) return false; // the common case: no record chain to follow
    int guard = 0;
    for (const type_info* info = type->info; info != nullptr && guard < 10000; info = info->derived_from, ++guard)
        if (conflict_counts.count(info) != 0) return true;
    return false;
}

// Counts a conflict on the outermost record of the type.
void record_conflict(const gen_type* type) {
    if (type->info != nullptr) ++conflict_counts[type->info];
}

// The name of a type in messages: its assigned name, or none.
const char* assigned_name_of(const gen_type* type) {
    if (type == nullptr || type->info == nullptr) return nullptr;
    const char* name = type->info->assigned_name;
    return name != nullptr && *name != '\0' ? name : nullptr;
}

// The name used for a structure in messages.
std::string structure_name(const gen_type* type) {
    if (const char* name = assigned_name_of(type)) return name;
    switch (type->kind) {
    case GK_CHOICE: return "the CHOICE";
    case GK_SET: return "the SET";
    default: return "the SEQUENCE";
    }
}

uint32_t entry_word(const gen_type* type, uint32_t position) {
    uint32_t flags = type != nullptr && type->tags != nullptr ? (type->tags->count_word >> 24) & 0x3F : 0;
    return (position & TAG_SET_COUNT_MASK) | (flags << 24);
}

// A new set holding the entries.
tag_set* make_set(const std::vector<tag_set_entry>& entries) {
    tag_set* set = new_record<tag_set>();
    uint32_t n = static_cast<uint32_t>(std::min<size_t>(entries.size(), TAG_SET_COUNT_MASK));
    if (n > 0) {
        set->entries = static_cast<tag_set_entry*>(getmem(n * static_cast<uint32_t>(sizeof(tag_set_entry))));
        std::copy(entries.begin(), entries.begin() + n, set->entries);
    }
    uint32_t flags = 0;
    for (uint32_t i = 0; i < n; ++i)
        flags |= set->entries[i].word & ~TAG_SET_COUNT_MASK;
    set->count_word = n | flags;
    return set;
}

std::string text_at(uint32_t position) {
    auto it = context.alternatives.fields.find(position);
    return element_text(it != context.alternatives.fields.end() ? it->second : nullptr, static_cast<int32_t>(position));
}

// A PDU's name and line for the duplicate-PDU messages.
void report_pdu_duplicate(gen_type* first, gen_type* second) {
    if (!flag_on(flag::ber) && !flag_on(flag::der) && !flag_on(flag::cer)) return;
    const char* a = assigned_name_of(first);
    const char* b = assigned_name_of(second);
    int32_t la = first != nullptr ? local_line(first->line) : 0;
    int32_t lb = second != nullptr ? local_line(second->line) : 0;
    if (flag_explicit(flag::uniquepdu))
        report_error(ERROR_PLAIN, 0, context.line, msg::C0101E, a != nullptr ? a : "", la, b != nullptr ? b : "", lb);
    else
        report_warning(0, context.line, msg::C0391W, a != nullptr ? a : "", la, b != nullptr ? b : "", lb);
}

// The tag set of one untagged CHOICE alternative, computed on the spot when missing.
tag_set* choice_tags(gen_type* type) {
    if (tag_set_of(type) == nullptr) {
        context_guard guard;
        compute_tag_set(type);
    }
    tag_set* set = tag_set_of(type);
    return set != nullptr ? set : empty_tag_set();
}

void set_tags(gen_type* type, tag_set* set) {
    type->tag_set = set;
}

// The SET and CHOICE rule: the tags of all components must differ.
tag_set* set_or_choice_tags(gen_type* type, structure_info* s) {
    int32_t n = s->field_count;
    while (n > 0 && is_marker(s->fields[n - 1]))
        --n;
    if (n == 0) return empty_tag_set();
    bool extensible = type_is_extensible(type);
    bool bad6 = ((options.allow_bits >> allow::Bad6_0Extensions) & 1u) != 0;
    bool dercer_with_other = (flag_on(flag::der) || flag_on(flag::cer)) &&
                             (flag_on(flag::per) || flag_on(flag::uper) || flag_on(flag::cxer) || flag_on(flag::oer));
    std::vector<gen_type*> types(static_cast<size_t>(n), nullptr);
    std::vector<uint8_t> skip(static_cast<size_t>(n), 0);
    for (int32_t i = 0; i < n; ++i) {
        gen_field& field = s->fields[i];
        types[i] = field.type;
        if (is_marker(field) || field.type == nullptr || is_userfield(field.type)) {
            skip[i] = 1;
            continue;
        }
        bool untagged_choice = field.type->kind == GK_CHOICE && is_untagged(field.type);
        if (type->kind == GK_SET && (untagged_choice || (is_addition(field) && dercer_with_other)))
            type->flags |= GEN_TYPE_UNTAGGED_CHOICE;
        if (bad6 && untagged_choice) field.type->flags |= GEN_TYPE_UNTAGGED_CHOICE;
    }
    context.extensible = extensible && (type->kind == GK_SET || type->kind == GK_CHOICE);
    bool leading = type->kind == GK_CHOICE && extensible && !(bad6 && (type->flags & GEN_TYPE_UNTAGGED_CHOICE) == 0);
    tag_set* result = build_tag_set(n, types.data(), 0, s->fields, true, skip.data(), leading, extensible);
    if (n > 1) {
        for (int32_t i = 0; i < n; ++i) {
            gen_field& field = s->fields[i];
            if (skip[i] != 0 || !is_untagged(field.type)) continue;
            if (tag_set_of(field.type) != empty_tag_set()) continue;
            bool open = kind_is_open_type(field.type->kind);
            if (!context.silent) {
                if (field.name != nullptr)
                    report_error(ERROR_PLAIN, 0, context.line, open ? msg::C0375E : msg::C0099E, field.name,
                                 context.name.c_str());
                else
                    report_error(ERROR_PLAIN, 0, context.line, open ? msg::C0377E : msg::C0339E, i + 1,
                                 context.name.c_str());
            }
            set_tags(field.type, error_tag_set());
            result = error_tag_set();
        }
    }
    if (result == error_tag_set()) record_conflict(type);
    return result;
}

// The SEQUENCE rule: each run of OPTIONAL or DEFAULT components together with the
// component after it must have distinct tags. A run goes on across the extension
// marker into the additions (and past them) while its last component is optional.
tag_set* sequence_tags(gen_type* type, structure_info* s, std::vector<tag_set*>* runs = nullptr) {
    int32_t n = s->field_count;
    bool extensible = type_is_extensible(type);
    bool has_additions = false;
    for (int32_t i = 0; i < n; ++i)
        if (is_addition(s->fields[i]) && !is_marker(s->fields[i])) has_additions = true;
    bool bad6 = ((options.allow_bits >> allow::Bad6_0Extensions) & 1u) != 0;
    context.extensible = false;
    for (int32_t i = 0; i < n; ++i) {
        gen_field& first = s->fields[i];
        if (first.type == nullptr || is_marker(first) || is_userfield(first.type)) continue;
        std::vector<gen_type*> types(static_cast<size_t>(n), nullptr);
        std::vector<uint8_t> skip(static_cast<size_t>(n), 1);
        int32_t taken = 0;
        bool last_optional = false;
        bool any_optional = false;
        for (int32_t j = i; j < n; ++j) {
            gen_field& field = s->fields[j];
            types[j] = field.type;
            if (field.type == nullptr || is_marker(field) || is_userfield(field.type)) continue;
            skip[j] = 0;
            ++taken;
            last_optional = is_optional(field);
            any_optional = any_optional || last_optional;
            if (!last_optional) break;
        }
        if (taken < 2) {
            // A lone mandatory component has nothing to conflict with; a trailing optional
            // one matters only against unknown extensions.
            if (!(extensible && !has_additions && last_optional)) continue;
        }
        bool leading = extensible && !bad6 && first.type->kind == GK_CHOICE && is_untagged(first.type) &&
                       type_is_extensible(first.type) && any_optional && taken > 1;
        bool marks = extensible && !has_additions && last_optional;
        tag_set* run = build_tag_set(n, types.data(), 0, s->fields, false, skip.data(), leading, marks);
        if (run == error_tag_set()) {
            record_conflict(type);
            return error_tag_set();
        }
        if (runs != nullptr && run != empty_tag_set()) runs->push_back(run);
    }
    return empty_tag_set();
}

// Under -helperNames a type derived from a type marked for UseThis hands its tag set to
// that type's record when the record has none yet.
void pass_to_use_this_type(gen_type* type) {
    if (!helper_names_in_force() || type->info == nullptr) return;
    type_info* parent = type->info->derived_from;
    if (parent == nullptr || (parent->directives[1] & DIR2_USE_THIS) == 0) return;
    gen_type* record = parent->generated;
    if (record != nullptr && record != type && record->tag_set == nullptr) record->tag_set = type->tag_set;
}

} // namespace

tag_set* empty_tag_set() {
    return &empty_sentinel;
}
tag_set* error_tag_set() {
    return &error_sentinel;
}

std::string element_text(const gen_field* field, int32_t n) {
    if (n == 0 || field == nullptr) return "extension marker";
    int32_t line = local_line(field->line);
    if (field->name == nullptr || *field->name == '\0') return format_text("element number %d (line %d)", n, line);
    return format_text("element '%s' (line %d)", field->name, line);
}

bool check_tag_set(tag_set* set) {
    uint32_t n = tag_set_count(set);
    if (set == nullptr || n == 0) return true;
    std::stable_sort(set->entries, set->entries + n,
                     [](const tag_set_entry& a, const tag_set_entry& b) { return a.tag < b.tag; });
    if (context.extensible && !context.pdus && !context.silent) {
        // The extension additions must follow each other in canonical tag order.
        const tag_set_entry* highest = nullptr;
        for (uint32_t i = 0; i < n; ++i) {
            const tag_set_entry& e = set->entries[i];
            auto f = context.alternatives.fields.find(tag_entry_position(e));
            if (e.tag == 0 || f == context.alternatives.fields.end() || f->second == nullptr || !is_addition(*f->second))
                continue;
            if (highest != nullptr && tag_entry_position(*highest) > tag_entry_position(e)) {
                report_error(ERROR_PLAIN, 0, context.line, msg::A0558E, text_at(tag_entry_position(*highest)).c_str(),
                             context.name.c_str(), text_at(tag_entry_position(e)).c_str());
                return false;
            }
            if (highest == nullptr || tag_entry_position(*highest) < tag_entry_position(e)) highest = &e;
        }
    }
    bool clean = true;
    for (uint32_t i = 1; i < n; ++i) {
        const tag_set_entry& a = set->entries[i - 1];
        const tag_set_entry& b = set->entries[i];
        if (a.tag != b.tag || tag_entry_position(a) == tag_entry_position(b)) continue;
        clean = false;
        if (context.silent) return false;
        uint32_t pa = std::min(tag_entry_position(a), tag_entry_position(b));
        uint32_t pb = std::max(tag_entry_position(a), tag_entry_position(b));
        if (context.pdus) {
            report_pdu_duplicate(context.alternatives.types[pa], context.alternatives.types[pb]);
            continue;
        }
        report_error(ERROR_PLAIN, 0, context.line, a.tag != 0 ? msg::A0100E : msg::A0554E, context.name.c_str(),
                     text_at(pa).c_str(), text_at(pb).c_str());
    }
    return clean;
}

tag_set* build_tag_set(int32_t n, gen_type** types, int32_t base, gen_field* fields, bool in_set, const uint8_t* skip,
                       bool extension_entry, bool check_marks) {
    if (n == 0) {
        report_warning(0, context.line, msg::C0220I);
        return empty_tag_set();
    }
    context.pdus = fields == nullptr;
    context.alternatives = alternative_map{};
    int32_t alternatives = 0;
    for (int32_t i = 0; i < n; ++i)
        if ((skip == nullptr || skip[i] == 0) && types[i] != nullptr && !is_userfield(types[i])) ++alternatives;
    std::vector<tag_set_entry> entries;
    if (extension_entry) entries.push_back(tag_set_entry{nullptr, 0, 0});
    for (int32_t i = 0; i < n; ++i) {
        gen_type* type = types[i];
        // USERFIELD components carry no tag of an encoding.
        if ((skip != nullptr && skip[i] != 0) || type == nullptr || is_userfield(type)) continue;
        const gen_field* field = fields != nullptr ? &fields[i] : nullptr;
        uint32_t position = type->tag_position > 0 ? static_cast<uint32_t>(type->tag_position)
                                                   : static_cast<uint32_t>(base + i + 1);
        if (field != nullptr)
            context.alternatives.fields[position] = field;
        else
            context.alternatives.types[position] = type;
        if (!is_untagged(type)) {
            entries.push_back(tag_set_entry{type, entry_word(type, position), type->tags->slots[0]});
            continue;
        }
        if (type->kind == GK_CHOICE) {
            bool deferred = type->info != nullptr && (type->info->directives[1] & DIR2_DEFER_DECODING) != 0;
            if (in_set && deferred && alternatives > 1) {
                if (!context.silent)
                    report_error(ERROR_PLAIN, 0, context.line, msg::C0809E,
                                 field != nullptr && field->name != nullptr ? field->name : context.name.c_str());
                return error_tag_set();
            }
            alternative_map kept = context.alternatives;
            bool pdus = context.pdus;
            tag_set* inner = choice_tags(type);
            context.alternatives = kept;
            context.pdus = pdus;
            if (inner == empty_tag_set() || inner == error_tag_set()) return inner;
            uint32_t m = tag_set_count(inner);
            bool inner_marked = false;
            for (uint32_t k = 0; k < m; ++k) {
                if (inner->entries[k].tag == 0) {
                    inner_marked = true;
                    continue;
                }
                entries.push_back(tag_set_entry{inner->entries[k].type,
                                                (inner->entries[k].word & ~TAG_SET_COUNT_MASK) | position,
                                                inner->entries[k].tag});
            }
            if (check_marks && (inner_marked || type_is_extensible(type))) {
                if (!context.silent)
                    report_error(ERROR_PLAIN, 0, context.line, msg::A0554E, context.name.c_str(),
                                 inner_marked ? "extension mark" : "extension marker",
                                 element_text(field, static_cast<int32_t>(position)).c_str());
                return error_tag_set();
            }
            continue;
        }
        // An untagged ANY or open type matches any tag.
        bool open = kind_is_open_type(type->kind);
        if (alternatives == 1 && in_set) {
            if (!context.silent)
                report_warning(0, context.line, open ? msg::C0378W : msg::C0341W, context.name.c_str());
            return empty_tag_set();
        }
        if (context.pdus) {
            if ((type->flags2 & GEN_TYPE2_AUTO_OPEN_PDU) != 0) continue;
            const char* name = assigned_name_of(type);
            if (flag_explicit(flag::uniquepdu))
                report_error(ERROR_PLAIN, 0, type->line, open ? msg::A0374E : msg::A0098E, name != nullptr ? name : "",
                             "as a PDU", "");
            else
                report_warning(0, type->line, open ? msg::A0476W : msg::A0475W, name != nullptr ? name : "");
            continue;
        }
        if (!context.silent) {
            if (field == nullptr || field->name == nullptr)
                report_error(ERROR_PLAIN, 0, context.line, open ? msg::A0376E : msg::A0299E, i + 1,
                             context.name.c_str());
            else
                report_error(ERROR_PLAIN, 0, context.line, open ? msg::A0374E : msg::A0098E, field->name, "within ",
                             context.name.c_str());
        }
        return error_tag_set();
    }
    tag_set* set = make_set(entries);
    if (!check_tag_set(set)) return error_tag_set();
    return set;
}

namespace {
void compute_tag_set_once(gen_type* type);
}

void compute_tag_set(gen_type* type) {
    if (type == nullptr) return;
    compute_tag_set_once(type);
    pass_to_use_this_type(type);
}

namespace {
// The tag set of a component or element, computed in a context of its own that is put back
// afterwards. A type whose tag set is known (or that has a recorded conflict) is only
// looked up, which reads and changes no context: it needs no saved copy.
void compute_part_tag_set(gen_type* type) {
    if (tag_set_of(type) != nullptr || has_recorded_conflict(type)) {
        compute_tag_set(type);
        return;
    }
    context_guard guard;
    compute_tag_set(type);
}

void compute_tag_set_once(gen_type* type) {
    if (has_recorded_conflict(type)) {
        if (tag_set_of(type) == nullptr) set_tags(type, error_tag_set());
        return;
    }
    if (tag_set_of(type) != nullptr) return;
    int32_t kind = type->kind;
    if (kind == GK_CLASS) {
        if (compat_flag_on(compat::v5_4typesharing)) return;
        structure_info* s = structure_of(type);
        set_tags(type, empty_tag_set());
        if (s == nullptr) return;
        for (int32_t i = 0; i < s->field_count; ++i) {
            gen_field& field = s->fields[i];
            if (field.type == nullptr) continue;
            if (is_marker(field)) {
                if (tag_set_of(field.type) == nullptr) set_tags(field.type, empty_tag_set());
                continue;
            }
            if (field.type->kind == GK_CHOICE && !is_userfield(field.type)) compute_part_tag_set(field.type);
        }
        return;
    }
    if (kind_is_structure(kind)) {
        structure_info* s = structure_of(type);
        if (s == nullptr || s->fields == nullptr) {
            set_tags(type, empty_tag_set());
            return;
        }
        // A type whose structure is being checked further up contains itself: it stands
        // for no known tag here (the check in progress reports the ambiguity).
        if (structures_in_progress.count(s) != 0) {
            set_tags(type, empty_tag_set());
            waiting_for_structure[s].push_back(type);
            return;
        }
        progress_guard progress(s);
        context_guard guard;
        context.structure = type;
        context.name = type == context.top_type && !context.top_name.empty() ? context.top_name : structure_name(type);
        context.silent = s->tags_done != 0;
        context.pdus = false;
        if (type->line != 0) context.line = type->line;
        s->tags_done = 1;
        gen_type* owner = s->owner;
        if (owner != nullptr && owner != type) {
            if (type_is_extensible(type) && type->bound < 0) type->bound = owner->bound;
            type->int_size = owner->int_size;
        }
        // Mark the type first so that a structure that contains itself ends the recursion.
        set_tags(type, empty_tag_set());
        tag_set* result = kind == GK_SET || kind == GK_CHOICE ? set_or_choice_tags(type, s) : sequence_tags(type, s);
        set_tags(type, result);
        // The types of this structure met inside it (a recursive reference, such as a tagged
        // alternative that names its own CHOICE) stood for no known tag while it was checked;
        // now they take its tag set and selector width, so that the table describes them as it
        // describes this type.
        auto waiting = waiting_for_structure.find(s);
        if (waiting != waiting_for_structure.end()) {
            for (gen_type* other : waiting->second) {
                if (other->kind != kind || tag_set_of(other) != empty_tag_set()) continue;
                set_tags(other, result);
                if (type_is_extensible(other) && other->bound < 0) other->bound = type->bound;
                other->int_size = type->int_size;
            }
            waiting_for_structure.erase(waiting);
        }
        // The components' checks do not need this structure's alternatives (the guard puts
        // them back on return); dropping them keeps each component's saved context small.
        context.alternatives = alternative_map{};
        for (int32_t i = 0; i < s->field_count; ++i) {
            gen_field& field = s->fields[i];
            if (field.type == nullptr || is_userfield(field.type)) continue;
            if (is_marker(field)) {
                if (tag_set_of(field.type) == nullptr) set_tags(field.type, empty_tag_set());
                continue;
            }
            compute_part_tag_set(field.type);
        }
        return;
    }
    if (kind_is_tag_list(kind)) {
        set_tags(type, empty_tag_set());
        gen_type* element = static_cast<gen_type*>(type->detail);
        if (element != nullptr && element != type) compute_part_tag_set(element);
    }
}

} // namespace

std::vector<tag_set*> sequence_run_tag_sets(gen_type* type) {
    std::vector<tag_set*> runs;
    structure_info* s = type != nullptr ? structure_of(type) : nullptr;
    if (s == nullptr || s->fields == nullptr || (type->kind != GK_SEQUENCE && type->kind != GK_EMBEDDED_PDV &&
                                                 type->kind != GK_CHARACTER_STRING))
        return runs;
    context_guard guard;
    context.structure = type;
    context.name = structure_name(type);
    context.silent = true; // the tag checks of the type reported its conflicts
    context.pdus = false;
    if (sequence_tags(type, s, &runs) == error_tag_set()) runs.clear();
    return runs;
}

void check_type_tags(gen_type* type, const char* name) {
    if (type == nullptr) return;
    context_guard guard;
    context.top_type = type;
    context.top_name = name != nullptr ? name : "";
    context.line = type->line;
    compute_tag_set(type);
}

tag_set* build_pdu_tag_set(slot_list* pdus, const uint8_t* skip) {
    context_guard guard;
    context = check_context{};
    context.pdus = true;
    int32_t n = pdus != nullptr ? pdus->count : 0;
    std::vector<gen_type*> types(static_cast<size_t>(n), nullptr);
    for (int32_t i = 0; i < n; ++i)
        types[i] = static_cast<gen_type*>(pdus->slots[i]);
    // A DeferDecoding open type that names a PDU stands for that PDU.
    for (int32_t i = 0; i < n; ++i) {
        gen_type* type = types[i];
        if (type == nullptr || type->kind != GK_OPEN_TYPE_DEFER || type->detail == nullptr) continue;
        const open_type_record* record = static_cast<const open_type_record*>(type->detail);
        if (record->mark != OPEN_TYPE_RECORD_MARK || record->pdu_number <= 0) continue;
        for (int32_t k = 0; k < n; ++k) {
            gen_type* named = static_cast<gen_type*>(pdus->slots[k]);
            if (k != i && named != nullptr && named->node != nullptr && named->node->pdu_mark == record->pdu_number) {
                types[i] = named;
                break;
            }
        }
    }
    tag_set* set = build_tag_set(n, types.data(), 0, nullptr, false, skip, false, false);
    if (set == empty_tag_set() || set == error_tag_set() || tag_set_count(set) == 0) return nullptr;
    return set;
}

void tag_distinctness_reset() {
    conflict_counts.clear();
    structures_in_progress.clear();
    waiting_for_structure.clear();
    empty_sentinel = tag_set{nullptr, 0};
    error_sentinel = tag_set{nullptr, 0};
    context = check_context{};
}
