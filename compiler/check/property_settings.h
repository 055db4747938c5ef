// The PropertySettings of TIME types: the SETTINGS text of a constraint read into the
// chains of time settings that the TIME checks use.
#pragma once

struct constraint_node;

// Reads the SETTINGS string at the current token (SETTINGS current) into a kind-20
// constraint element; none when the string is empty. Reports A1166E, A1167W, A1223W and
// A1245E.
constraint_node* parse_property_settings();
