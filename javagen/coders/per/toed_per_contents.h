// What the PER encoder and decoder writers of contents constraints share: the parts of a
// CONTAINING type (its carrier and contained type), the rule that ENCODED BY names, whether
// the methods of that rule are written in this run, the rule's name in messages, and the
// code of contents that another rule (BER, DER, OER, XER) encodes.
#pragma once

struct gen_type;

inline constexpr int PER_CONTENTS_NO_RULE = -1;

struct per_contents {
    const gen_type* carrier = nullptr;   // the BIT STRING or OCTET STRING
    const gen_type* contained = nullptr; // none when the contained type is unknown
    int rule = PER_CONTENTS_NO_RULE;     // the run-time rule id of ENCODED BY
    bool bits = false;                   // a BIT STRING carrier
};

per_contents per_contents_of(const gen_type* type);
// No ENCODED BY, or aligned or unaligned PER.
bool per_contents_per_rule(int rule);
// BER, DER, OER or XER with their methods written in this run (-ber, -der, -oer, -coer,
// -xer, -cxer).
bool per_contents_other_rule(int rule);
const char* per_contents_rule_name(int rule);
// Whether the contained type has PDU methods of the other rule in this direction.
bool per_contents_pdu(const gen_type* contained, bool encoder);

// The code that encodes `content` (a value of `content_class`, the contained type) by the
// other rule of ENCODED BY into the byte array `octets`, and for a BIT STRING carrier its bit
// count into `count` (none for an OCTET STRING): through a coder of that rule and the
// contained type's PDU method, or, for a contained type that is no PDU, the static CONTAINING
// method of that rule, which is queued for the class being written. `depth` numbers the
// names of the coder and the stream.
void per_contents_encode_other(const per_contents& c, const char* content_class, const char* content,
                               const char* octets, const char* count, int depth);
// The decoder's twin: the contained value read by the other rule from the container's
// encoded form (`prefix` is the container's access prefix), which it must use up, and stored
// as the container's decoded value; a failure is wrapped with the contained type's name.
void per_contents_decode_other(const per_contents& c, const char* prefix, int depth);
