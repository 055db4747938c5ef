// The OER coder methods of the time-optimized coders: one set of methods serves OER and
// canonical OER, since the coder object given at run time decides whether it encodes
// canonically. The entries toed_oer_encoders and toed_oer_decoders (toed_rules.h) write a
// type's value and PDU methods; the value writers below write the code of one value.
#pragma once

#include <cstdint>

struct gen_type;
struct toed_ctx;

// The file code of the OER writers' internal errors.
inline constexpr char TOED_OER_FILE_CODE[] = "0015";

// The fixed octet count of an INTEGER type under OER: 1, 2, 4 or 8 when its value
// constraint is not extensible and bounded at both ends, else 0 (the length-prefixed
// form).
int toed_oer_integer_size(const gen_type* type);

// The code of one value: the call of its type's own method or the inline code of its kind.
void toed_oer_encode_value(toed_ctx* ctx);
void toed_oer_decode_value(toed_ctx* ctx);

// The inline code of SET, SEQUENCE, CHOICE, SET OF and SEQUENCE OF values.
void toed_oer_structure_encoder(toed_ctx* ctx);
void toed_oer_structure_decoder(toed_ctx* ctx);

// The inline code of open types and of CONTAINING types (toed_oer_contents.cpp).
void toed_oer_open_type_encoder(toed_ctx* ctx);
void toed_oer_open_type_decoder(toed_ctx* ctx);
void toed_oer_containing_encoder(toed_ctx* ctx);
void toed_oer_containing_decoder(toed_ctx* ctx);

// The BIT STRING encoder with the value and size variables of the caller (a BIT STRING
// that holds a contained value), and the fixed size of a string type (-1 when its encoding
// carries the length).
void toed_oer_bit_string_encoder(toed_ctx* ctx, const char* value, const char* size);
long toed_oer_fixed_size(const gen_type* type);

// The bit counter of the current encoder method: a writer that adds to nbits with a
// statement of its own counts it, and every later value of the method does the same.
void toed_oer_use_bit_counter();

// The value encoder's body has ended its method itself (its split-off methods follow it):
// the method writer adds neither the return statement nor the closing brace.
void toed_oer_method_ended();

// The static method "encode_containing_oer" of a contained type that has no PDU methods,
// written into the class of the type whose CONTAINING value asked for it.
void toed_oer_containing_encoder_method(const gen_type* type, const char* class_name);
// The static method "decode_containing_oer" of such a type, which other rules' CONTAINING
// decoders ask for when their contents are ENCODED BY OER or canonical OER: it decodes into
// the value handed in (or a new one, for the kinds whose decoders build new objects) and
// returns it.
void toed_oer_containing_decoder_method(const gen_type* type, const char* class_name);

// Whether the decoder of a value of the type assigns a new object (ENUMERATED, the octet
// and character strings, BigInteger and object identifiers) rather than filling one in.
bool toed_oer_makes_new_object(const gen_type* type);
