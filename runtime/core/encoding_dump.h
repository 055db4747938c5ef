// Dumps of encodings through the run-time's output: hexadecimal dumps of binary encodings
// (BER, PER, OER and the like), plain or with offsets and characters, and text dumps of XML
// and JSON encodings, raw or with the XML element tree indented. Both take plain memory and,
// with a memory manager of kind 4, memory-block and buffer-chain marked objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/core/world.h"

// One block of a buffer chain (marked-object kind 3 of a kind-4 memory manager).
struct VyrBufferChainBlock {
    VyrBufferChainBlock* next;
    uintptr_t word1;
    uintptr_t word2;
    unsigned char* data;
    int32_t length;
};

// Dumps `length` octets in hexadecimal: plain (32 octets a line, a blank after every 4th) or,
// with reportFlags 0x80, 16 octets a line after their offset and followed by the characters.
// A buffer chain is dumped block by block. Nothing for a null world or data.
void vyrPrintHex(VyrGlobal* world, const unsigned char* data, int32_t length);
// The dump of one contiguous piece.
void hex_dump(VyrGlobal* world, const unsigned char* data, size_t length);

// Prints an XML or JSON encoding: raw, line by line (formatted 0), or with its XML element
// tree indented (formatted not 0). Nothing for a null world or data.
void vyrPrintEncodedText(VyrGlobal* world, const unsigned char* data, int32_t length, uint8_t formatted);

// Markup kinds.
enum : int32_t { XML_START_TAG = 0, XML_EMPTY_TAG = 1, XML_END_TAG = 2, XML_OTHER_MARKUP = 3, XML_CDATA = 4 };

// The kind of the markup that starts with the "<" at text[0] (length octets available);
// *end receives the position after its closing ">" (the length when it has none).
int32_t xml_markup_kind(const char* text, size_t length, size_t* end);
// Prints one markup: other markup and CDATA sections as they stand, an end tag as its name
// and ">", a start or empty-element tag with its blank runs collapsed.
void xml_print_markup(VyrGlobal* world, int32_t kind, const char* text, size_t length);
