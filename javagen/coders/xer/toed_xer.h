// The XER writers' entries beside the per-type ones of toed_rules.h: the static CONTAINING
// methods that the driver writes into a container's class for each queued request of the
// XER queues (a container of another rule whose contents XER encodes, for a contained type
// whose class has no XER PDU methods).
#pragma once

struct gen_type;

// The XML element name of a value of a contained type: toed_contained_element_name, the
// name that the carriers of every rule write and read.
const char* toed_xer_contained_element_name(const gen_type* type);

// "public static void encode_containing_xer(XerCoder coder, XerWriter sink, <class> content)".
void toed_xer_containing_encoder_method(const gen_type* type, const char* class_name);
// "public static AbstractData decode_containing_xer(XerCoder coder, XerReader source, <class>
// content, String tag)": the caller has read the start tag of the value's element into tag.
void toed_xer_containing_decoder_method(const gen_type* type, const char* class_name);
