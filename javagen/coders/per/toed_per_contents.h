// What the PER encoder and decoder writers of contents constraints share: the parts of a
// CONTAINING type (its carrier and contained type), the rule that ENCODED BY names, whether
// the methods of that rule are written in this run, and the rule's name in messages.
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
// BER, DER or OER with their methods written in this run (-ber, -der, -oer, -coer).
bool per_contents_other_rule(int rule);
const char* per_contents_rule_name(int rule);
// Whether the contained type has PDU methods of the other rule in this direction.
bool per_contents_pdu(const gen_type* contained, bool encoder);
