// What the files of the printer with resolved relations share: the printers with their
// nesting depth, and the scopes of the relation-value list and of the default-value flag.
#pragma once

#include <cstdint>

#include "runtime/core/control_table.h"
#include "runtime/core/world.h"
#include "runtime/values/whole_values.h"

// A relation scope: starts an empty relation-value list and, when it ends, frees the entries
// made in it and puts the outer list back (also when the print leaves by an exception).
class relation_scope {
public:
    explicit relation_scope(VyrGlobal* world);
    ~relation_scope();
    relation_scope(const relation_scope&) = delete;
    relation_scope& operator=(const relation_scope&) = delete;

private:
    VyrGlobal* world_;
    relation_value_entry* outer_;
};

// Sets printing_default_value for its lifetime and restores it afterwards.
class default_value_scope {
public:
    default_value_scope();
    ~default_value_scope();
    default_value_scope(const default_value_scope&) = delete;
    default_value_scope& operator=(const default_value_scope&) = delete;

private:
    bool outer_;
};

// The printers of resolved_notation.h with the nesting depth of the value being printed; a
// value nested deeper than the limit prints an error comment instead.
void print_value_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                       bool indent_first, uint32_t depth);
void structure_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                     bool indent_first, uint32_t depth);
void choice_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                  bool indent_first, uint32_t depth);
void list_depth(VyrGlobal* world, const ct_type_entry* type, const void* value, uint32_t indent,
                bool indent_first, uint32_t depth);
void related_component_depth(VyrGlobal* world, const ct_type_entry* owner, const void* owner_value, uint32_t i,
                             const void* value, uint32_t indent, bool indent_first, uint32_t depth);
// Prints an object whose record (form) is `object`.
void object_depth(VyrGlobal* world, const ct_type_entry* klass, const void* object, uint32_t indent, uint32_t depth);
