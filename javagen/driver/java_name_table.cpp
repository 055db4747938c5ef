// The Java name table: entries, scopes, the conflict table and its resolutions.
#include "javagen/driver/java_name_table.h"

#include <cctype>
#include <cstring>
#include <memory>

#include "compiler/ast/module_record.h"
#include "compiler/basic/heap.h"
#include "compiler/basic/option_state.h"
#include "compiler/check/generated_model.h"
#include "compiler/check/value_equality.h"
#include "compiler/naming/name_registry.h"
#include "javagen/classes/java_kinds.h"
#include "javagen/driver/java_fix_names.h"
#include "javagen/driver/java_marks.h"
#include "javagen/driver/java_options.h"

int32_t java_rename_counter = 0;

namespace {

java_name_entry* buckets[JAVA_NAME_BUCKETS];
std::vector<std::unique_ptr<java_name_entry>> entries;
std::vector<std::unique_ptr<java_name_group>> groups;
std::vector<std::unique_ptr<java_name_scope>> scopes;
java_name_scope* innermost = nullptr;
int32_t scope_counter = 0;
std::string current_prefix;

bool is_class(int32_t kind) {
    return kind == JAVA_NAME_TOP_CLASS || kind == JAVA_NAME_NESTED_CLASS;
}

// A pooled copy of the text, for an out slot.
const char* pooled(const std::string& text) {
    return dupstr(text.c_str());
}

void insert(java_name_entry* entry) {
    int32_t bucket = java_name_bucket(entry->text.c_str());
    entry->next = buckets[bucket];
    buckets[bucket] = entry;
}

java_name_entry* new_entry() {
    entries.push_back(std::make_unique<java_name_entry>());
    return entries.back().get();
}

java_name_group* new_group(java_name_entry* base) {
    groups.push_back(std::make_unique<java_name_group>());
    groups.back()->members.push_back(base);
    return groups.back().get();
}

// The module a name belongs to: its module package's module, or its owner's module.
module_record* module_of(const java_name_entry* entry) {
    if (entry->owner_module != nullptr) return entry->owner_module;
    if (entry->owner == nullptr) return nullptr;
    const java_type_marks& marks = java_marks_of(entry->owner);
    return marks.module != nullptr ? marks.module : entry->owner->module;
}

bool same_module(module_record* a, module_record* b) {
    if (a == nullptr || b == nullptr) return false;
    return same_module_id(module_name_text(a), a->oid, module_name_text(b), b->oid);
}

bool owner_is_top_level(const java_name_entry* entry) {
    return entry->owner != nullptr && java_marks_of(entry->owner).top_level_class;
}

std::string upper(const std::string& text) {
    std::string folded = text;
    for (char& c : folded)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return folded;
}

// The text without the number that an earlier rename added.
std::string without_number(const java_name_entry* entry) {
    return entry->text.substr(0, entry->text.size() - size_t(entry->number_length));
}

// Replaces an entry by a copy with a new text: the old entry becomes inactive, the copy
// takes its place in its group and the front of its bucket, and the out slot gets the
// text. `number_length` is the length of the number the text ends with.
java_name_entry* replace_entry(java_name_entry* old, const std::string& text, int32_t number_length) {
    java_name_entry* copy = new_entry();
    *copy = *old;
    copy->next = nullptr;
    copy->text = text;
    copy->number_length = number_length;
    old->active = false;
    if (copy->group != nullptr)
        for (java_name_entry*& member : copy->group->members)
            if (member == old) member = copy;
    insert(copy);
    if (copy->out_slot != nullptr) *copy->out_slot = pooled(text);
    return copy;
}

void rename_entry(java_name_entry* entry, const std::string& text, int32_t number_length);
void rename_group(java_name_entry* entry);

// Every other active entry that writes to the same out slot follows the slot's text.
void follow_out_slot(java_name_entry* renamed) {
    if (renamed->out_slot == nullptr) return;
    for (size_t i = 0; i < entries.size(); ++i) {
        java_name_entry* other = entries[i].get();
        if (other == renamed || !other->active || other->out_slot != renamed->out_slot) continue;
        if (other->text == renamed->text) continue;
        replace_entry(other, renamed->text, renamed->number_length);
    }
}

void rename_entry(java_name_entry* entry, const std::string& text, int32_t number_length) {
    java_name_entry* copy = replace_entry(entry, text, number_length);
    java_name_check(copy);
    follow_out_slot(copy);
}

// Appends the rename counter (and first "_" where asked) to the text without its number.
void number_entry(java_name_entry* entry, bool underscore_first) {
    std::string base = without_number(entry);
    if (underscore_first && entry->number_length == 0 && !base.empty() && base.back() != '_') base += '_';
    std::string number = std::to_string(java_rename_counter++);
    rename_entry(entry, base + number, int32_t(number.size()));
}

void rename_group(java_name_entry* entry) {
    java_name_group* group = entry->group;
    if (group == nullptr) {
        group = new_group(entry);
        entry->group = group;
    }
    java_name_entry* base = nullptr;
    for (java_name_entry* member : group->members)
        if (member->active && (base == nullptr || member->text.size() < base->text.size())) base = member;
    if (base == nullptr) return;
    // The older entries that clash with a member get their new texts first, so that in a
    // case-folded clash both sides change.
    for (size_t i = 0; i < group->members.size(); ++i) {
        java_name_entry* member = group->members[i];
        if (!member->active) continue;
        for (java_name_entry* older = member->next; older != nullptr; older = older->next) {
            if (!older->active || older->group == group) continue;
            if (java_name_conflict(older, member) != 0) rename_group(older);
        }
    }
    base = nullptr;
    for (java_name_entry* member : group->members)
        if (member->active && (base == nullptr || member->text.size() < base->text.size())) base = member;
    if (base == nullptr) return;
    std::string stem = without_number(base);
    if (stem.empty() || stem.back() != '_') stem += '_';
    std::string number = std::to_string(java_rename_counter++);
    std::string new_base = stem + number;
    size_t old_base_length = base->text.size();
    std::vector<java_name_entry*> members = group->members;
    java_name_entry* renamed_base = nullptr;
    for (java_name_entry* member : members) {
        if (!member->active) continue;
        std::string tail = member->text.size() > old_base_length ? member->text.substr(old_base_length) : "";
        java_name_entry* copy = replace_entry(member, new_base + tail, tail.empty() ? int32_t(number.size()) : 0);
        if (member == base) renamed_base = copy;
    }
    for (java_name_entry* member : group->members)
        if (member->active) follow_out_slot(member);
    if (renamed_base != nullptr) java_name_check(renamed_base);
}

// Resolves conflict `code` between A and the older B.
void resolve(int code, java_name_entry* a, java_name_entry* b) {
    switch (code) {
    case 1:
        rename_entry(a, "_" + a->text, 0);
        break;
    case 2: {
        java_name_entry* nested = a->kind == JAVA_NAME_NESTED_CLASS ? a : b;
        number_entry(nested, nested->default_name);
        break;
    }
    case 3:
        rename_entry(a, a->text + "_", 0);
        break;
    case 4: {
        module_record* module = module_of(a);
        const char* project_class = java_options.project_class;
        bool top_owner = a->owner != nullptr && java_marks_of(a->owner).enclosing_class == nullptr;
        bool module_differs = module == nullptr || module_name_text(module)[0] == '\0' ||
                              upper(module_name_text(module)) != upper(project_class != nullptr ? project_class : "");
        if (a->text != "String" && top_owner && module_differs) {
            java_marks_of(a->owner).refer_by_qualified_name = true;
        } else {
            rename_entry(a, a->text + "_", 0);
        }
        break;
    }
    case 5:
    case 7:
        rename_group(a);
        break;
    case 6:
        for (int kind = 0; kind < JAVA_KIND_COUNT; ++kind)
            if (a->text == java_kind(kind).default_class) java_kind_qualified[kind] = true;
        break;
    case 8: {
        java_name_entry* package = a->kind == JAVA_NAME_MODULE_PACKAGE ? a : b;
        rename_entry(package, package->text + "_", 0);
        break;
    }
    case 9: {
        java_name_entry* nested = a->kind == JAVA_NAME_NESTED_CLASS ? a : b;
        rename_entry(nested, nested->text + "_", 0);
        break;
    }
    default:
        break;
    }
}

} // namespace

int32_t java_name_bucket(const char* text) {
    uint32_t hash = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(text); *c != '\0'; ++c)
        hash = (uint32_t(std::toupper(*c)) ^ (hash >> 22) ^ (hash << 3)) & 0x1FFFFFFu;
    return int32_t(hash % uint32_t(JAVA_NAME_BUCKETS));
}

void java_name_table_reset() {
    for (java_name_entry*& bucket : buckets)
        bucket = nullptr;
    entries.clear();
    groups.clear();
    scopes.clear();
    innermost = nullptr;
    scope_counter = 0;
    current_prefix.clear();
    java_rename_counter = 0;
}

void java_name_set_prefix(const char* prefix) {
    current_prefix = prefix != nullptr && prefix[0] != '\0' ? c_identifier_dup(prefix) : "";
}

const char* java_name_prefix() {
    return current_prefix.c_str();
}

java_name_scope* java_name_push_scope(const char* identifier, gen_type* owner) {
    scopes.push_back(std::make_unique<java_name_scope>());
    java_name_scope* scope = scopes.back().get();
    scope->next = innermost;
    scope->identifier = identifier;
    scope->owner = owner;
    scope->number = scope_counter++;
    innermost = scope;
    return scope;
}

void java_name_pop_scope(java_name_scope* scope) {
    if (scope != nullptr) innermost = scope->next;
}

java_name_scope* java_name_current_scope() {
    return innermost;
}

java_name_entry* java_name_enter(const char* text, const char** out_slot, int32_t kind, bool may_rename,
                                 bool use_prefix) {
    std::string identifier = c_identifier_dup(text != nullptr ? text : "");
    bool prefix = !current_prefix.empty() && use_prefix &&
                  (kind != JAVA_NAME_NESTED_CLASS || java_options.compat_prefix_nested_classes);
    if (prefix) identifier = current_prefix + identifier;
    java_name_entry* entry = new_entry();
    entry->text = identifier;
    entry->kind = kind;
    entry->prefixed = prefix;
    entry->scope = innermost;
    entry->scope_number = innermost != nullptr ? innermost->number : 0;
    if (may_rename && out_slot != nullptr) {
        entry->out_slot = out_slot;
        *out_slot = pooled(identifier);
    }
    insert(entry);
    return entry;
}

java_name_entry* java_name_add_derived(java_name_entry* base, const char* suffix, int32_t kind) {
    java_name_entry* entry = new_entry();
    entry->text = base->text + suffix;
    entry->kind = kind;
    entry->prefixed = base->prefixed;
    entry->owner = base->owner;
    entry->owner_module = base->owner_module;
    entry->scope = innermost;
    entry->scope_number = innermost != nullptr ? innermost->number : 0;
    if (base->group == nullptr) base->group = new_group(base);
    entry->group = base->group;
    base->group->members.push_back(entry);
    insert(entry);
    return entry;
}

bool java_name_slot_prefixed(const char* const* slot) {
    if (slot == nullptr || *slot == nullptr) return false;
    for (const java_name_entry* entry = buckets[java_name_bucket(*slot)]; entry != nullptr; entry = entry->next)
        if (entry->active && entry->out_slot == slot && entry->prefixed && entry->text == *slot) return true;
    return false;
}

void java_register_reserved_names() {
    // The older reserved words leave the run-time class Position free for the user's names.
    // "enum" stays reserved: every javac since Java 5 rejects it as an identifier, so a
    // member named so would make a tree that does not compile.
    bool old_reserved_words = java_options.compat_v42_reserved_words;
    for (int i = 0; i < java_reserved_word_count; ++i)
        java_name_enter(java_reserved_words[i], nullptr, JAVA_NAME_RESERVED, false, false);
    for (int i = 0; i < java_runtime_class_count; ++i) {
        if (old_reserved_words && std::strcmp(java_runtime_class_list[i], "Position") == 0) continue;
        java_name_enter(java_runtime_class_list[i], nullptr, JAVA_NAME_RUNTIME_CLASS, false, false);
    }
    if (flag_on(flag::toed)) java_name_enter("typeName", nullptr, JAVA_NAME_RESERVED, false, false);
    for (int i = 0; i < java_platform_class_count; ++i)
        java_name_enter(java_platform_classes[i], nullptr, JAVA_NAME_PLATFORM_CLASS, false, false);
    for (const reserved_word_cell* cell = options.reserved_words; cell != nullptr; cell = cell->next) {
        bool capital = std::isupper(static_cast<unsigned char>(cell->word[0])) != 0;
        java_name_enter(cell->word, nullptr, capital ? JAVA_NAME_RUNTIME_CLASS : JAVA_NAME_RESERVED, false, false);
    }
}

int java_name_conflict(java_name_entry* a, java_name_entry* b) {
    bool exact = a->text == b->text;
    bool fold = !exact && upper(a->text) == upper(b->text);
    if (!exact && !fold) return 0;
    int32_t ka = a->kind;
    int32_t kb = b->kind;
    const int32_t TOP = JAVA_NAME_TOP_CLASS, NESTED = JAVA_NAME_NESTED_CLASS, MEMBER = JAVA_NAME_MEMBER,
                  PACKAGE = JAVA_NAME_MODULE_PACKAGE;
    if (fold) {
        if (ka == TOP && kb == TOP && same_module(module_of(a), module_of(b))) return 5;
        if (ka == PACKAGE && kb == PACKAGE) return 7;
        if (ka == PACKAGE && kb == JAVA_NAME_RESERVED) return 3;
        if (ka == MEMBER && kb == JAVA_NAME_PROJECT_CLASS && a->owner != nullptr && a->ordinal == 0) return 3;
        if (ka == PACKAGE && kb == TOP && same_module(module_of(b), a->owner_module)) return 8;
        if (ka == TOP && kb == PACKAGE && same_module(module_of(a), b->owner_module)) return 8;
        if (ka == MEMBER && kb == MEMBER && a->owner != nullptr && b->owner != nullptr && a->ordinal != 0 &&
            b->ordinal != 0 && a->ordinal != b->ordinal && a->owner == b->owner)
            return 5;
        return 0;
    }
    if (ka == PACKAGE && kb == PACKAGE) return 7;
    if ((ka == MEMBER || ka == JAVA_NAME_PROJECT) && kb == JAVA_NAME_RESERVED) return 1;
    if (ka == NESTED && is_class(kb) && a->scope_number == b->scope_number) return 2;
    if (ka == TOP && kb == NESTED && a->scope_number == b->scope_number) return 2;
    if ((ka == TOP || ka == PACKAGE || ka == NESTED) && kb == JAVA_NAME_RUNTIME_CLASS) return 3;
    // A nested class named like a java.lang class would hide it inside the enclosing class
    // (a nested "String" breaks every String parameter there): it is renamed like a top one.
    if ((ka == TOP || ka == PACKAGE || ka == NESTED) && kb == JAVA_NAME_PLATFORM_CLASS) return 4;
    if (ka == TOP && kb == TOP && owner_is_top_level(a) && owner_is_top_level(b) &&
        same_module(module_of(a), module_of(b)))
        return 5;
    if (ka == MEMBER && kb == MEMBER && a->module_name != nullptr && b->module_name != nullptr &&
        same_module_id(a->module_name, a->module_oid, b->module_name, b->module_oid))
        return 5;
    if (ka == JAVA_NAME_PROJECT_CLASS && kb == JAVA_NAME_RUNTIME_CLASS) return 6;
    if (ka == PACKAGE && is_class(kb) && same_module(module_of(b), a->owner_module)) return 8;
    if (is_class(ka) && kb == PACKAGE && same_module(module_of(a), b->owner_module)) return 8;
    if (flag_on(flag::toed)) {
        bool member_nested = (ka == MEMBER && kb == NESTED) || (ka == NESTED && kb == MEMBER);
        if (member_nested && a->scope_number == b->scope_number) return 9;
        bool top_nested = (ka == TOP && kb == NESTED) || (ka == NESTED && kb == TOP);
        if (top_nested) {
            java_name_entry* top = ka == TOP ? a : b;
            java_name_entry* nested = ka == TOP ? b : a;
            const gen_type* end = top->owner != nullptr ? java_reference_chain_end(top->owner) : nullptr;
            if (end != nullptr && nested->scope != nullptr && nested->scope->owner == end)
                java_marks_of(top->owner).refer_by_qualified_name = true;
        }
    }
    return 0;
}

void java_name_check(java_name_entry* entry) {
    if (!entry->active) return;
    for (java_name_entry* older = entry->next; older != nullptr; older = older->next) {
        if (!older->active) continue;
        int code = java_name_conflict(entry, older);
        if (code == 0) continue;
        resolve(code, entry, older);
        return;
    }
}

void java_name_sweep() {
    for (int32_t bucket = 0; bucket < JAVA_NAME_BUCKETS; ++bucket) {
        for (java_name_entry* entry = buckets[bucket]; entry != nullptr; entry = entry->next) {
            java_rename_counter = 1;
            java_name_check(entry);
        }
    }
}

int java_name_count(const char* text) {
    int count = 0;
    for (java_name_entry* entry = buckets[java_name_bucket(text)]; entry != nullptr; entry = entry->next)
        count += entry->active && entry->text == text;
    return count;
}

bool same_module_id(const char* name_a, value_node* oid_a, const char* name_b, value_node* oid_b) {
    bool names = name_a != nullptr && name_b != nullptr && name_a[0] != '\0' && name_b[0] != '\0';
    if (names && std::strcmp(name_a, name_b) == 0) return true;
    return oid_a != nullptr && oid_b != nullptr && oid_values_equal(oid_a, oid_b, false);
}
