// Type resolution: from a type node through references, selections, tags, constraints
// and the other wrapping forms to the node that defines the type, leaving a trail of
// what was passed on the way.
#pragma once

struct type_node;

// The node that defines the type, or none when it is undefined or circular.
type_node* resolve_type(type_node* type);

// The last reference node (form 0) passed by the latest resolution, or none.
type_node* resolve_last_reference();
