// The second-pass walks (mpass2): the scaffolding of MACRO instances collapsed, circular
// definitions that it leaves found, and, over the whole specification, structurally
// equal types shared: each type equal to one met before is replaced by that one, which
// records the places that used the other.
#pragma once

#include <cstdint>

struct type_node;
struct component_record;

// One place where a kept type stands for an equal type that was replaced by it.
struct sharing_site {
    sharing_site* next;
    int32_t line;
    const char* item_name; // the assignment or component named there
};

// The sharing sites of a type, oldest first (none when it stands for no other type).
sharing_site* type_sharing_sites(const type_node* type);

// The type the node denotes (resolve_type); when it does not resolve, the last
// reference the resolution passed, or none when that reference is local to a MACRO
// instance.
type_node* resolve_type_or_reference(type_node* type);

// The component list restricted to the components whose type passes
// resolve_type_or_reference: the same list when nothing is dropped, none when nothing is
// left; records before a dropped one are copied, the unchanged tail is shared.
component_record* filter_resolvable_components(component_record* list);

// Replaces the type in the slot by an equal type met before in the sharing walk
// (recording the place); true when the walk must not descend (replaced, or met again).
bool share_type(type_node** slot);

// Records that `kept` stands for `other` at the current line and item, ORs `flags` into
// `kept`'s flag word and does the same for their parts, pairwise.
void record_sharing_site(type_node* kept, type_node* other, uint32_t flags);

// Most iterations of the collapsing loop; a specification that still changes after them
// has a cycle that the loop cannot settle, which is reported.
constexpr int32_t MPASS2_ITERATION_LIMIT = 1000;
