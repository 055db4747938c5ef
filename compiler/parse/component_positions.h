// Components matched by position between two versions of one type: an instance and the
// template it was copied from, or two instances of one parameterized type. Values that
// point at the components of one are re-pointed to the other's.
#pragma once

struct component_record;
struct type_node;

// The component list of the type that the type resolves to when that is a SEQUENCE,
// SET, CHOICE or CLASS; none otherwise.
component_record* resolved_components(type_node* type);

// The component of `to` at the position that `component` has in `from`; `component`
// itself when either type has no such list or the position is beyond the other list.
component_record* component_at_same_position(component_record* component, type_node* from, type_node* to);
