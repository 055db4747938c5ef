// Reading a stretch of saved source text again (a DEFAULT or a field setting whose type
// was not known when it was met) under the construct recovery point: a syntax error in
// the re-read abandons only the re-read, every input suspended for it is ended, and the
// parse goes on where it was.
#pragma once

#include <functional>

struct source_position;

// Resumes lexing at the position, runs `parse`, and ends the re-read input. Returns false
// when a syntax error abandoned the parse (the lexer is then back where it was).
bool reread_saved_text(const source_position* position, const std::function<void()>& parse);

// Ends the inputs suspended above `depth` (re-reads that an exception left open), so
// that the lexer is back in the input that was current at that depth.
void end_inputs_above(int depth);
