// The order of the generated types: generated C declarations must see every type
// complete before another type embeds it by value, while types reached only through
// pointers may come later. The sort phase fills the model's type vector in such an
// order and reports types that contain themselves by value; the nosort phase keeps the
// order of the assignments, each type after its inner anonymous types.
#pragma once

#include <cstdint>
#include <functional>

struct module_assignment;
struct slot_vector;
struct slot_list;
struct gen_type;

// The sort phase: visits the type of every type assignment in assignment order, places
// each type after the types it holds by value, retries the types that had to wait and
// reports A0130E for the first type still waiting. Fills `types` (growing it when more
// records are placed than it has slots) and sets its count. The PDUs of `pdus` that no
// assignment reaches (anonymous types of objects inside object sets) are placed after them.
void sort_phase(module_assignment* assignments, slot_vector* types, const slot_list* pdus = nullptr);

// The nosort phase: for each type assignment, its unnamed dependencies and then the type
// itself, in assignment order, then the PDUs of `pdus` that no assignment reaches. Fills
// `types` and sets its count.
void nosort_phase(module_assignment* assignments, slot_vector* types, const slot_list* pdus = nullptr);

// Calls visitor(d, by_pointer) for each dependency d of t in order (the type a reference
// ends at; the components, elements, class fields, value-set base, contents parts by
// kind), marking each component's and element's record as held by pointer or by value;
// stops when the visitor answers false. Answers the last answer (true without
// dependencies). C0131S (fatal) for a reference chain that does not end.
bool visit_dependencies(gen_type* t, const std::function<bool(gen_type*, bool)>& visitor);

// Flags of is_pointer_reference.
enum : int {
    POINTER_REF_CONTAINER = 1,   // the container holds the record by pointer
    POINTER_REF_NO_SELF_TEST = 2, // skip the self-containment test
    POINTER_REF_OPEN_DETAIL = 4, // an open type needs its detail
};
// Whether a dependency on the record g is satisfied by a declaration (held by pointer).
bool is_pointer_reference(const gen_type* g, int flags);

// Appends t to the output of the running ordering, after its by-value dependencies that
// are ready; a type already placed is the fatal C0132S.
void place_type(gen_type* t);

// Clears the ordering state between compilations.
void type_ordering_reset();
