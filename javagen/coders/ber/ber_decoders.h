// The BER decoder writers of the time-optimized coders (DER input is read by them too):
// the value and PDU decoder methods of a type, the code that decodes one value (its tag
// checks, a call of the type's own value decoder or the inline code of its kind, the
// end-of-contents octets after indefinite lengths) and the contents decoders of the simple
// kinds. Decoders read forwards: the tag of a value has been read into "tag" by the code
// that selected it before the value's code runs.
#pragma once

#include <cstdint>
#include <vector>

struct gen_field;
struct gen_type;
struct toed_ctx;

// Bits of toed_ctx::flags read and set by the BER decoder writers.
enum : uint32_t {
    TOED_BER_PARENT_SETTER = 0x20,   // a decoded new object is stored through the parent's setter
    TOED_BER_TAG_HELD = 0x4000000,   // the method holds the tag variable
    TOED_BER_CHOICE_TAG = 0x8000000, // a tagged CHOICE whose alternative's tag is read here
};

// The static CONTAINING decoder method of a contained type, "decode_containing_ber",
// written into the class that asked for it: it checks the tag its caller read, fills the
// content parameter (an ENUMERATED value is handed back as a new object) and returns it.
void toed_ber_containing_decoder_method(const gen_type* type, const char* class_name);

// Writes the decoding code of the context's value.
void toed_ber_decode_value(toed_ctx* ctx, bool trace);

// Declares the method's tag variable once, in its outermost block.
void toed_ber_declare_tag(toed_ctx* ctx);

// Stores the decoded expression into the context's value through the accessor row, or as
// a new object when the context is marked so.
void toed_ber_store_value(toed_ctx* ctx, const char* expression, int row);

// The identifier values that can start a value of the type: its outermost tag in the forms
// the type allows, or for an untagged CHOICE those of its alternatives, nested untagged
// CHOICEs included. `any` is set when a value may start with any tag (an untagged open
// type or ANY is reached); it is left alone otherwise.
std::vector<unsigned> toed_ber_start_tags(const gen_type* type, bool* any);

// The generated components of a SET or SEQUENCE, or the alternatives of a CHOICE, in
// declaration order.
std::vector<const gen_field*> toed_ber_members(const gen_type* base);

// -limitmethodsize: ends the value decoder method here (its result returned after `call`,
// the statement that hands the rest to the split-off method, when there is one) and begins the split-off
// method `number`, whose parameters after the coder and the input are `parameters`.
void toed_ber_split_decoder(const toed_ctx* ctx, const char* call, int32_t number, const char* parameters);

// -limitmethodsize inside a tag switch of the method's outermost block: the default branch
// hands the tag to a split-off method that goes on with the rest of the switch.
void toed_ber_split_tag_switch(const toed_ctx* ctx);
