// Definition paths: the records, the push and pop discipline of the parsers and walks,
// copies, and the text forms of a path (the arena text of the listings, and the heap
// texts of messages and generated names).
#include "compiler/directives/definition_paths.h"

#include <charconv>
#include <cstring>
#include <string>

#include "compiler/check/semantic_resets.h"
#include "compiler/basic/heap.h"
#include "compiler/ast/name_table.h"
#include "compiler/ast/type_info.h"
#include "compiler/basic/string_arena.h"
#include "compiler/basic/files.h"

namespace {

// The current path lives outside the heap, so that a compilation starts with it
// without allocating; only its steps are heap records.
def_path current_path_record;

// The text of a step's number in the "C" locale.
std::string number_text(int32_t number) {
    char digits[16];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}

} // namespace

def_path* current_path = &current_path_record;
uint8_t path_marking = 0;
uint32_t path_text_last_kind = PATH_STEP_NONE;

def_path* path_new() {
    return new_record<def_path>();
}

void path_push(def_path* path, uint32_t kind, uint32_t level, name_atom* name, int32_t number) {
    if (path == nullptr) return;
    if (level == PATH_LEVEL_MODULE) {
        if (path->module == nullptr) path->module = name;
        return;
    }
    path_step* step = new_record<path_step>();
    step->kind = kind;
    step->level = level;
    step->name = name;
    step->number = number;
    step->marked = path_marking;
    path_step** end = &path->first;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = step;
}

void path_pop(def_path* path) {
    if (path == nullptr) return;
    if (path->first == nullptr) {
        path->module = nullptr;
        return;
    }
    path_step** last = &path->first;
    while ((*last)->next != nullptr)
        last = &(*last)->next;
    freemem(*last);
    *last = nullptr;
}

def_path* path_copy(const def_path* path) {
    if (path == nullptr) return nullptr;
    def_path* copy = path_new();
    copy->module = path->module;
    path_step** end = &copy->first;
    for (const path_step* step = path->first; step != nullptr; step = step->next) {
        path_step* twin = new_record<path_step>();
        *twin = *step;
        twin->next = nullptr;
        *end = twin;
        end = &twin->next;
    }
    return copy;
}

path_step* path_last_step(const def_path* path) {
    if (path == nullptr || path->first == nullptr) return nullptr;
    path_step* step = path->first;
    while (step->next != nullptr)
        step = step->next;
    return step;
}

void path_free(def_path* path) {
    if (path == nullptr) return;
    path_step* step = path->first;
    while (step != nullptr) {
        path_step* next = step->next;
        freemem(step);
        step = next;
    }
    if (path == &current_path_record)
        current_path_record = def_path{};
    else
        freemem(path);
}

// Meant for paths of at most one step; a longer one loses all its steps as well.
void path_release(def_path* path) {
    path_free(path);
}

char* path_text_arena(const def_path* path) {
    std::string text = path != nullptr ? atom_text(path->module) : "";
    for (const path_step* step = path != nullptr ? path->first : nullptr; step != nullptr;
         step = step->next) {
        switch (step->kind) {
        case PATH_STEP_NAME:
        case PATH_STEP_NAMED_POSITION:
            text += '.';
            text += atom_text(step->name);
            break;
        case PATH_STEP_NUMBER:
            text += '.';
            text += number_text(step->number);
            break;
        case PATH_STEP_STAR:
            text += ".*";
            break;
        default:
            break;
        }
    }
    return arena_dup(text.c_str());
}

void path_print(FILE* file, const def_path* path) {
    const char* mark = compiler_string_arena.next;
    file_printf(file, "%s", path_text_arena(path));
    arena_release_to(&compiler_string_arena, mark);
}

char* path_to_text(const def_path* path, int mode) {
    bool name_mode = mode == PATH_TEXT_NAME;
    bool with_module = mode != PATH_TEXT_NAME && mode != PATH_TEXT_NO_MODULE;
    // A path of a module alone is the module's name where the module is written.
    if (path == nullptr || path->module == nullptr || (path->first == nullptr && !with_module))
        return name_mode ? nullptr : dupstr("unknown");
    const path_step* first = path->first;
    if (name_mode && first->next != nullptr && first->next->next == nullptr &&
        first->next->kind == PATH_STEP_STAR)
        return nullptr;
    const char separator = name_mode ? '-' : '.';
    std::string text = with_module ? atom_text(path->module) : "";
    // Without the module name the first thing written takes no separator.
    bool need_separator = with_module;
    uint32_t last_kind = PATH_STEP_NONE;
    for (const path_step* step = first; step != nullptr; step = step->next) {
        if (mode == PATH_TEXT_TO_REMOVABLE && step->removable) break;
        switch (step->kind) {
        case PATH_STEP_NAME:
        case PATH_STEP_NAMED_POSITION:
            if (need_separator) text += separator;
            text += atom_text(step->name);
            need_separator = true;
            break;
        case PATH_STEP_NUMBER:
            if (need_separator) text += separator;
            text += number_text(step->number);
            need_separator = true;
            break;
        case PATH_STEP_STAR:
            if (name_mode) {
                if (need_separator) text += separator;
            } else {
                if (need_separator) text += separator;
                text += '*';
            }
            need_separator = true;
            break;
        default:
            break;
        }
        last_kind = step->kind;
        if (mode == PATH_TEXT_ASSIGNMENT) break;
    }
    path_text_last_kind = last_kind;
    char* result = static_cast<char*>(getmem(uint32_t(text.size() + 1)));
    std::memcpy(result, text.c_str(), text.size() + 1);
    return result;
}

scoped_current_path::scoped_current_path() : path_{}, saved_(current_path) {
    current_path = &path_;
}

scoped_current_path::~scoped_current_path() {
    while (path_.first != nullptr || path_.module != nullptr)
        path_pop(&path_);
    current_path = saved_;
}

void definition_paths_reset() {
    current_path_record = def_path{};
    path_marking = 0;
    path_text_last_kind = PATH_STEP_NONE;
}

def_path* path_of_named_type(type_info* info) {
    if (info == nullptr || info->assigned_name == nullptr || info->owner_module_name == nullptr) return nullptr;
    if (info->excluded_from_output || (info->check_flags & TYPE_CHECK_GENERATED) != 0) return nullptr;
    while (current_path->first != nullptr || current_path->module != nullptr)
        path_pop(current_path);
    def_path* path = path_new();
    path->module = intern_name(info->owner_module_name);
    if (info->extracted_from != nullptr) {
        path_push(path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name(info->extracted_from), 0);
        if (info->extracted_position > 0)
            path_push(path, PATH_STEP_NUMBER, PATH_LEVEL_ASSIGNMENT, nullptr, info->extracted_position);
    }
    path_push(path, PATH_STEP_NAME, PATH_LEVEL_ASSIGNMENT, intern_name(info->assigned_name), 0);
    return path;
}
