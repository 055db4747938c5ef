// The BER and DER encoder writers of the time-optimized coders: the value and PDU encoder
// methods of a type, the code that encodes one value (a call of the type's own value
// encoder or the inline code of its kind), and the tag-and-length expression that wraps
// a value's contents. Generated encoders fill their output backwards: a value's code
// writes its contents first and its length and identifier octets afterwards, and every
// piece of code yields the number of octets it wrote. Failed checks are the fatal
// internal error C1071S with the file code "0011".
#pragma once

#include <cstdint>

struct gen_type;
struct java_block;
struct toed_ctx;

// The file code of the BER/DER writers' internal errors.
inline constexpr char TOED_BER_FILE_CODE[] = "0011";

// Bits of toed_ctx::flags read and set by the BER/DER writers.
enum : uint32_t {
    TOED_BER_TAGS = 0x2,               // the value's tags are written by its own code
    TOED_BER_INLINE = 0x10,            // inline even when the type has a method of its own
    TOED_BER_FOREIGN_CLASS = 0x40,     // the code stands in another class than the value's own
    TOED_BER_OUTER_TAG_DONE = 0x20000, // the outermost tag is written by the enclosing code
    TOED_BER_ADDED = 0x2000000,        // the result was added to the parent's (or is not to be)
};

// The DER switch: on while the DER encoders are written.
extern bool toed_der_switch;

// Writes the code of the context's value and leaves its octet count as the context's
// result expression; with the trace switch and -debug 2 it adds the trace lines.
void toed_ber_encode_value(toed_ctx* ctx, bool trace);

// The static CONTAINING encoder method of a contained type, "encode_containing_ber" (or
// with `der` "encode_containing_der"), written into the class whose carriers (or whose
// other rules' carriers) asked for it: it encodes the content parameter with its tags
// and returns the octet count.
void toed_ber_containing_encoder_method(const gen_type* type, const char* class_name, bool der);

// Whether a BIT STRING type has named bits, looked up along its reference chain.
bool toed_ber_has_named_bits(const gen_type* type);

// Wraps the context's result expression in the length and identifier octets of its
// type's tags (innermost first); nothing for a type without tags.
void toed_ber_encode_tags(toed_ctx* ctx);

// A deferred component (kinds 64, 65, 90) holds the encoding of its type's value (the
// deferred type, whose class decodes it on request) and is written as an open type: its
// tags outside the deferred type's own ones wrap that stored encoding, whose identifier
// octets become the component's tag at that level when the component retags the type
// implicitly.
bool toed_ber_deferred_kind(int32_t kind);
struct toed_ber_deferred_layout {
    uint32_t outer = 0;        // the number of tags (outermost first) written around the stored encoding
    bool own_tag = false;      // the stored encoding's identifier is the component's tag at level `outer`
    unsigned retag = 0;        // the identifier (primitive form) that replaces the stored one; 0 for none
    unsigned stored_tag = 0;   // the deferred type's own outermost identifier (primitive form)
    int stored_form = 1;       // the form of that identifier as the decoders accept it (1, 2 or 3)
};
toed_ber_deferred_layout toed_ber_deferred_tags(const gen_type* type);

// The begin-of-type trace line of the context's type (an arena text).
const char* toed_ber_trace_begin_type(const toed_ctx* ctx);

// Ends the try block just written and opens its catch, which wraps any failure into
// `exception` (EncoderException or DecoderException) as `ee`.
void toed_ber_open_catch(const char* exception);

// The end of a PDU method's body: the context's result returned (`fallback` when it has
// none), then the catch that wraps the failure into `exception`, names the type and throws
// it; at debug level 2 the failure is traced and the tracer closed in a finally block.
void toed_ber_pdu_method_end(const toed_ctx* ctx, const gen_type* type, const char* fallback,
                             const char* exception, const char* coder);

// The built-in name of a type's kind as the trace names it.
const char* toed_builtin_type_name(const gen_type* type);

// The form of the innermost tag of a type's tag list: 1 constructed, 2 primitive, 3 as
// the coder decides at run time (only with -cer).
int toed_ber_innermost_form(const gen_type* type);
// The same before -cer is taken into account: 3 for the kinds whose input may hold
// either form (the decoders accept both).
int toed_ber_innermost_form_any(const gen_type* type);

// -limitmethodsize: whether the code of the context may end its method and go on in a
// split-off method: the top value of the type's own value method, written in the method's
// outermost block (`block`), while splitting is permitted.
bool toed_ber_may_split(const toed_ctx* ctx, const java_block* block);
// The weight that the code of a member of the type adds to the line count: the line weight
// times its counted size estimate, or one size unit when the member calls a method of its own.
int64_t toed_ber_member_weight(const gen_type* type);
// Whether the lines written since the method (or its last split) began and the weight of
// what comes next reach the limit.
bool toed_ber_split_due(int64_t weight);

// Whether the Java string class of a character-string type holds a UTF8String or an OID-IRI
// value, whose octets are the characters' UTF-8 form whatever the type's kind.
bool toed_ber_utf8_class(const gen_type* type);
