// The PER encoder writers of the time-optimized coders: the method table of a type's PER
// encoder methods (value method, PDU method) and the value writer through which every
// PER encoder method writes the code of one value, inline by type kind or as the call of
// the type's own value method. One set of methods serves aligned and unaligned PER: the
// PerCoder given at run time decides the alignment. The encoder result of a value is
// Java text of type int, the number of bits written.
#pragma once

#include <string>

struct toed_ctx;
struct gen_type;
struct constraint_node;

// The file code of the PER writers' internal errors.
inline constexpr char TOED_PER_FILE_CODE[] = "0012";

// Writes the code that encodes the context's value; its bit count is left as the
// context's result expression or as statements that add to nbits.
void toed_per_encode_value(toed_ctx* ctx);
// Writes the inline code of the context's value by its type kind.
void toed_per_encode_inline(toed_ctx* ctx);

// The PER decoder writers. The decoded value is stored into the context's value or, for
// the kinds decoded as new objects, left as the context's result expression.
// Writes the code that decodes into the context's value: the call of its type's own
// value decoder method or the inline code.
void toed_per_decode_value(toed_ctx* ctx);
// Writes the inline decoder code of the context's value by its type kind.
void toed_per_decode_inline(toed_ctx* ctx);

// Whether a list type's PER-visible size constraint differs from its named base type's:
// its elements are then coded by the base type's list methods with bounds.
bool toed_per_list_bounds_differ(const gen_type* type);
// Whether a list type's size constraint is extensible where its named base type's is not,
// or the other way round: the list then codes its own extension bit inline.
bool toed_per_list_extension_differs(const gen_type* type);
// Whether a constraint list makes an ENUMERATED value constraint extensible (a serial
// constraint counts by the constraint applied last): the encoder and the decoder read
// their extension bit by the same test.
bool toed_per_value_constraint_extensible(const constraint_node* list);

// The static PER CONTAINING methods of a contained type that has no PDU methods, written into
// the class of the container that other rules' code asks them for: they code `content`
// through its accessors. `prefix` (or none) gives the name's suffix, its dots as underscores.
void toed_per_containing_encoder_method(const gen_type* type, const char* class_name, const char* prefix);
void toed_per_containing_decoder_method(const gen_type* type, const char* class_name, const char* prefix);
// The name of such a method: "encode_containing_per_" or "decode_containing_per_" and the
// suffix.
std::string toed_per_containing_method_name(bool encoder, const char* prefix);
