// The life cycle of a world: vyrinit brings it to life for one control table, vyrCopyWorld
// duplicates it for nested work, vyrterm releases it. Also the setters that a control table's
// init routine calls while vyrinit runs.
#pragma once

#include <cstdint>

#include "runtime/core/world.h"

// Initialises the caller's world for `table`: 0, 6 null world, 8 out of memory, 20 null
// table, 7 a format version other than 15, or the code of a failure of the table's init
// routine. A failed world keeps no memory and no control table, so every later call that
// needs one reports 20.
int32_t vyrinit(VyrGlobal* world, const control_table* table);
// Releases a world; nothing for a null world or one without a control table.
void vyrterm(VyrGlobal* world);
// Makes `destination` a copy of `source` that shares its control table, link tables and
// codec tables and owns its inner record: 0, 6 either null, 20 source without a table, 7 a
// bad format version, 8 out of memory. A failed copy keeps no memory.
int32_t vyrCopyWorld(VyrGlobal* source, VyrGlobal* destination);
// vyrCopyWorld for a second world that runs on the source's thread and ends before it (the
// second world of a contained value): it uses the source's per-type fact records.
int32_t world_copy_sharing_facts(VyrGlobal* source, VyrGlobal* destination);

// Selects the default encoding rules from the rule-availability mask (vyrinit's last choice).
void select_default_rules(VyrGlobal* world);
// The builder of the PER index maps of permitted alphabets that vyrinit runs for a table
// which lacks them while PER rules are available. The PER family installs it at start-up;
// while it is empty no map is built (and no PER codec can read one).
using VyrAlphabetMapBuilder = void (*)(const control_table* table);
extern VyrAlphabetMapBuilder per_alphabet_map_builder;

// Setters of the init routine: the name-prefix value list, and the extension record (its
// first word's low 12 bits go into bits 4-15 of `decoderState`, its words into `extensionWords`).
void world_set_name_prefixes(VyrGlobal* world, const uintptr_t* table);
void world_set_extension_record(VyrGlobal* world, const ct_extension_record* record);
