// Editing the elements of singly linked SET OF and SEQUENCE OF values through the value/type
// API: inserting copies or initial values, moving a run of elements, and setting the number
// of elements.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Inserts `count` elements before element `index` of a singly linked list (kinds 15, 18):
// copies of `value`, or initial values of the element type when it is null. *first_new (when
// not null) receives the first inserted node. 12 other kinds, 14 SIZE or index violations.
int32_t vyrIaInsertElements(VyrGlobal* world, const void* type, const void* value, uint32_t index, uint32_t count,
                            void** value_ptr, void** first_new, const void* path);
// Moves the elements first up to (not including) last (first alone when last equals first) so
// that the run starts at position `dest` of the resulting list (kinds 15, 18).
int32_t vyrIaMoveElements(VyrGlobal* world, const void* type, void** value_ptr, uint32_t first, uint32_t last,
                          uint32_t dest);
// Sets the number of elements of a kind 15 or 18 list to *count: the first *count elements stay,
// missing ones are appended as initial values, the rest are freed. *count receives the number
// appended, *first_new (when not null) the first appended node.
int32_t vyrIaReplaceElements(VyrGlobal* world, const void* type, uint32_t* count, void** value_ptr, void** first_new,
                             const void* path);
