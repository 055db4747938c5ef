// The per-compilation resets of the source files of the semantic analysis. The
// compiler's start-up calls each once before anything is read; each clears the state of
// its own file and nothing else.
#pragma once

// The checker's flags, counters and copies of the target limits; fills the table of
// user-function kinds.
void semantic_reset();
// The second-pass walks: the sharing buckets, the circularity counters and flags.
void mpass2_reset();
// The current definition path (emptied; its steps went with the heap) and the marking
// flag of the paths.
void definition_paths_reset();
// The directive tree and the removal tree (emptied), the actual-parameter context and
// the flags that filing and looking up directives raise.
void directive_records_reset();
// The walk state of directive application, the constraint parser's state and the fill
// mark of the TIME property table.
void directives_reset();
// The two name-pair trees of the directives written back for the chosen names.
void name_pairs_reset();
// The PATTERN compiler's state.
void pattern_reset();
// The cached alphabets, the alphabet and character-set lists and the table of
// constrained fields of the codegen phase.
void alphabet_reset();
// The state of the type-target resolution and the late constraint checks.
void constraint_checks_reset();
// The state of the reference marking (none outlives a compilation).
void reference_marking_reset();
