// Message-printing state kept with the lexer: lines held back until the version banner
// is out, and the ring of recently printed messages that drops exact repeats.
#pragma once

#include <cstdint>

// Keeps a copy of a line to print later, after the lines held before it.
void hold_message_line(const char* text);

// Writes the held lines, in order, to the message stream (unless `discard`) and
// forgets them.
void flush_held_lines(bool discard);

// Flags of print_message_once.
enum : uint32_t {
    PRINT_ONCE_WRITE = 0x01,         // write the message (otherwise it is only remembered)
    PRINT_ONCE_WITH_LINES = 0x02,    // the source and caret lines belong to the message
    PRINT_ONCE_RELEASE_LINES = 0x04, // release the two line texts (blocks of getmem) afterwards
};

// Capacity of the ring of remembered messages.
constexpr int PRINTED_MESSAGE_RING_SIZE = 150;

// Remembers the triple (message, source line, caret line; the two lines count as empty
// without PRINT_ONCE_WITH_LINES) and, with PRINT_ONCE_WRITE, writes the message and,
// with PRINT_ONCE_WITH_LINES, the two lines after it. A triple that is still in the ring
// is a repeat: nothing is written or remembered and 0 is returned; otherwise 1. When
// the ring is full the oldest triple makes room.
int print_message_once(uint32_t flags, const char* message, const char* source_line, const char* caret_line);

// Forgets the ring of printed messages (its memory is released with the pooled heap);
// until the next lexer reset, messages are printed without the repeat check.
void forget_printed_messages();

// Empties the held lines and the ring and turns the repeat check back on; part of the
// lexer reset.
void printed_messages_reset();
