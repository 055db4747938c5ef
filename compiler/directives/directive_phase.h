// The applying-directives phase: after every input file is read, every assignment of
// every module is walked with the current definition path in step, and each directive
// still unapplied is applied to the item it names. The driver's entry points of the
// phase (apply_directives_phase, working_set_mode, report_absent_module and the queries)
// are declared with the other semantic phases (compiler/check/semantic_phases.h).
#pragma once

#include <cstdint>

struct type_node;
struct def_path;

// Deepest nesting of types that the walk enters; below it the directives stay
// unapplied.
constexpr int DIRECTIVE_WALK_DEPTH_LIMIT = 1000;

// Walks the type in the slot: applies the directives aimed at the current path (unless
// the node is a tag or an encoding prefix) and descends into its components, elements,
// named numbers and contents constraints, each under its own path step. A node is
// walked once per phase unless `forced`.
void directive_walk(type_node** slot, bool forced);

// The index pass: two zeroed arrays, one entry per generated type or object set plus one
// plus the highest TypeIndex or ObjectSetIndex given; under -splitforsharing the indexes
// of the unapplied index directives aimed at module-level items are marked (2) and the
// records consumed, the names of Nickname, TYPENAME, VALNAME and DefineName directives are
// handed to `reserve_name` (when given), and Preserve records are consumed.
void index_pass_prepare(int32_t type_count, int32_t object_set_count, uint8_t** type_marks, uint8_t** set_marks,
                        void (*reserve_name)(const char* name));

// The number of entries of an index pass array: the count of generated types (or object
// sets, when `object_sets`) plus one plus the highest TypeIndex (ObjectSetIndex) given.
int32_t index_pass_array_size(int32_t count, bool object_sets);

// True when a USERFIELD or Remove directive aims at the path, or a directive wrapper of
// the type (through tags, encoding prefixes and constraint wrappers) gives USERFIELD.
bool type_has_userfield_or_remove(type_node* type, const def_path* path);
