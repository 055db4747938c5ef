// Message-printing state kept with the lexer: lines held back until the version banner
// is out, and the ring of recently printed messages that drops exact repeats.
#pragma once

// Forgets the ring of printed messages (its memory is released with the pooled heap);
// until the next lexer reset, messages are printed without the repeat check.
void forget_printed_messages();
