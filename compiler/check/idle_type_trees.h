// A survey of the visit bytes of several type trees before the recursion walks: whether
// every node is idle and no tree holds a link that the clearing walk does not follow.
#pragma once

#include <vector>

struct type_node;

// True when every node of the trees of the types holds an idle visit byte and none of
// them is a TypeFromObject (whose object the recursion check may follow out of the tree).
// The trees are the ones clear_visit_marks walks (the same links); a node that several
// trees share is walked once. Every visit byte is left as found. Nothing else may read or
// set visit bytes while the survey runs.
bool type_trees_idle(const std::vector<type_node*>& types);
