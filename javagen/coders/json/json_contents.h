// What the JSON coder writers need to know of a contents constraint: the carrier (OCTET
// STRING or BIT STRING) and the contained type of the wrapper type, the rule that ENCODED BY
// names, whether this run writes that rule's methods, and the names of the other rules'
// static CONTAINING helpers that a contained type without PDU methods is coded through.
// A contained value is written into the carrier as the octets of its encoding (its JSON text
// as UTF-8 without ENCODED BY), which JSON shows as the carrier's hexadecimal string.
#pragma once

#include <string>

struct gen_type;
enum toed_queue_id : int;

struct json_contents {
    const gen_type* carrier;   // the OCTET STRING or BIT STRING type
    const gen_type* contained; // the contained type, none for ENCODED BY alone
    int rule;                  // the rule id of ENCODED BY, JSON_CONTENTS_NO_RULE without one
    bool unsupported;          // ENCODED BY names a rule marked as not supported
    bool bits;                 // the carrier is a BIT STRING
};
constexpr int JSON_CONTENTS_NO_RULE = -1;

// The contents of a wrapper type (kind 75).
json_contents toed_json_contents_of(const gen_type* wrapper);
// The rule's name in messages ("BER", "ALIGNED PER", ..., "JSON/ER").
const char* toed_json_rule_name(int rule);
// Whether the rule's coder methods are written in this run (its option is given).
bool toed_json_rule_available(int rule);
// Whether the contained type's own class has public PDU methods of the run's rules for the
// direction (encoder or decoder), which another rule's contents go through.
bool toed_json_contained_pdu(const gen_type* contained, bool encoder);
// The XER element name of the contained type.
const char* toed_json_contained_xml_name(const gen_type* contained);
// Queues the PER helper of the contained class for a container of the class and returns the
// helper's name ("encode_containing_per_" or "decode_containing_per_" and the qualifier with
// its dots as underscores). When a request of the contained class without qualifier is
// already queued for the class being written, its helper (with the empty qualifier) serves.
std::string toed_json_per_helper(toed_queue_id queue, const gen_type* contained, const char* contained_class,
                                 const char* container_class);
