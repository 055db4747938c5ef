// The public functions that read and change a world's settings: the encoder and decoder flag
// words and the rules selection, the extended, report and behaviour flag words, the text of
// the last diagnostic, the print channel (print stream, print function, user print callback,
// trace file), the value printer entry and the trapped constraint check. Also the internal
// queries of the rule-availability mask.
#pragma once

#include <cstdint>
#include <cstdio>

#include "runtime/core/world.h"

// The user print callback gets each piece of output as a finished text.
using VyrUserPrintFn = void (*)(VyrGlobal* world, const char* text);

// The flag words as the setters store them: COMPRESS adds DEFER, STRICT_ENCODING_DECODING_RULES
// removes VYR_RELAXED, and TRAPPING is set exactly when ARM_TRAP is clear.
uint32_t normalise_flags(uint32_t flags);

// Getters give 0xFFFFFFFF (-1) for a null world; setters give 6 for a null world, else 0.
uint32_t vyrGetEncodingFlags(VyrGlobal* world);
uint32_t vyrGetDecodingFlags(VyrGlobal* world);
uint32_t vyrGetFlags(VyrGlobal* world);
int32_t vyrSetEncodingFlags(VyrGlobal* world, uint32_t flags);
int32_t vyrSetDecodingFlags(VyrGlobal* world, uint32_t flags);
int32_t vyrSetFlags(VyrGlobal* world, uint32_t flags);
uint32_t vyrGetExtendedFlags(VyrGlobal* world);
int32_t vyrSetExtendedFlags(VyrGlobal* world, uint32_t flags);
uint32_t vyrGetBehaviourFlags(VyrGlobal* world);
int32_t vyrSetBehaviourFlags(VyrGlobal* world, uint32_t flags);
// The report flags live in the inner record: -1 and 20 for a world without one.
uint32_t vyrGetReportFlags(VyrGlobal* world);
// Stores the report flags and installs the report printers and report sections.
int32_t vyrSetReportFlags(VyrGlobal* world, uint32_t flags);

// The selected rules; -1 for a null world.
int32_t vyrGetEncodingRules(VyrGlobal* world);
// Selects rules `rules`: 22 for 4 or an id outside 0-11 (the selection stays); otherwise the
// id is stored and the result is 0 when the rules are available and linked, else 23.
int32_t vyrSetEncodingRules(VyrGlobal* world, int32_t rules);

// The prolog of XML encodings. vyrSetXmlDoctype: `kind` 0 none, 1 SYSTEM, 2 PUBLIC, with the
// document type's name and the identifier (a SYSTEM literal or a PUBLIC identifier).
// vyrSetXmlStylesheet: the href of an xml-stylesheet instruction (null or empty: none). Both
// give 6 for a null world or one without an inner record, 22 for a kind outside 0-2, a missing
// name or identifier, or a text of VYR_XML_PROLOG_TEXT octets or more, or one holding '"',
// '<' or '>' (the texts stand in the output as they are); the settings stay as they were then.
int32_t vyrSetXmlDoctype(VyrGlobal* world, int32_t kind, const char* name, const char* identifier);
int32_t vyrSetXmlStylesheet(VyrGlobal* world, const char* reference);

// The text of the last diagnostic (the long text when it did not fit `message`); null for a
// null world.
const char* vyrGetErrorMsg(VyrGlobal* world);

// The print channel. A null out pointer is skipped; nothing happens for a null world.
void vyrGetUserPrintFunction(VyrGlobal* world, FILE** stream, VyrUserPrintFn* callback);
void vyrSetUserPrintFunction(VyrGlobal* world, FILE* stream, VyrUserPrintFn callback);
void world_get_print_hook(VyrGlobal* world, FILE** stream, VyrPrintHook* hook);
// Formatted output of the run-time ("C" locale), routed as the world's print channel says; a
// null world prints to the standard output. Returns what the chosen output returns.
int vyrPrint(VyrGlobal* world, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Opens a trace file as the print stream: 6 null world or name, 28 already open, 27 cannot open.
int32_t vyrOpenTraceFile(VyrGlobal* world, const char* name);
// Closes the trace file and restores the print stream: 6 null world, 46 the close failed.
int32_t vyrCloseTraceFile(VyrGlobal* world);

// Prints a value in ASN.1 value notation through the value printer: 6 null world, 20 without
// a control table, 18 while no value printer is available.
int32_t VyrPrintPDU(VyrGlobal* world, int32_t pdu, void* value);
// Checks a value against its PDU type's constraints (trapped): 0, or the code of the violation.
int32_t VyrCheckConstraints(VyrGlobal* world, int32_t pdu, void* value);

// The rule-availability mask: its bit count and its address.
void world_rule_mask(VyrGlobal* world, int32_t* count, const uint8_t** mask);
// 1 when bit `bit` counts (not above the bit count) and is set, or when there is no mask.
int rule_available(const VyrGlobal* world, int32_t bit);
// 0 when `bit` is above the bit count, else the bit (1 when there is no mask).
int rule_bit_set(const VyrGlobal* world, int32_t bit);
