// The static type descriptor of a generated class (the field c_typeinfo): the choice of
// descriptor class by type kind, the tags, the qualified names, the flag word and the
// class-specific arguments; references from one descriptor to another (TypeInfoRef); the
// tag decoders of SET and CHOICE types; the unknown-enumerator and unknown-extension
// methods that go with a descriptor; and the descriptor of an information object set class.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct gen_type;
struct tag_set;
struct num_value;
struct range_cell;

// The descriptor classes, by number; JAVA_NO_TYPEINFO for a kind without one.
enum java_typeinfo_kind : int {
    TI_BIT_STRING = 0,
    TI_CHOICE,
    TI_COLLECTION,
    TI_CONTAINER,
    TI_EMBEDDED_PDV,
    TI_ENUMERATED,
    TI_FIELD,
    TI_INTEGER,
    TI_KMC_STRING,
    TI_SEQUENCE_FIELD,
    TI_SEQUENCE,
    TI_SET,
    TI_TYPE,
    TI_VECTOR,
    TI_DEFERRED,
    TI_OPEN_TYPE,
    TI_CONTAINING_BIT_STRING,
    TI_CONTAINING_OCTET_STRING,
    TI_TIME,
    TI_HUGE_INTEGER,
    TI_REAL,
    JAVA_NO_TYPEINFO = 21,
};

// The descriptor class of a generated type, or JAVA_NO_TYPEINFO.
int java_typeinfo_class(const gen_type* type);
// The Java name of a descriptor class ("SequenceInfo" ...); null for JAVA_NO_TYPEINFO.
const char* java_typeinfo_class_name(int number);

// The two texts of the type's QName: the Java package and class of a type with a class of
// its own (or of the named type along its chain that has one), else "com.vyr.asn1" and the
// run-time class's ASN.1 name.
void java_type_qname(const gen_type* type, std::string& package, std::string& name);

// The whole descriptor block of a class: the c_typeinfo field, the TypeInfo accessors and,
// for extensible ENUMERATED and CHOICE types, the unknown-enumerator and unknown-extension
// methods. Nothing for a type without a descriptor class.
void java_write_type_metadata(FILE* file, const gen_type* type);

// The argument list of a descriptor constructor, one level deeper than the caller.
void java_write_typeinfo_args(const gen_type* type, FILE* file, int class_number);
// The tags argument: "new Tags (" ... "),".
void java_write_tags(const gen_type* type, FILE* file);
// A reference to another type's descriptor: "new TypeInfoRef (" with the descriptor written
// inline for a type without a class of its own, else the QName of its class; "null" for a
// type without descriptor class. "," after it when asked.
void java_write_typeinfo_ref(FILE* file, const gen_type* type, bool comma);

// The index of the extension entry of a tag set plus one (the position of the first
// extension addition plus one), 0 for a set without one or an absent set. `type` is the
// set's owner (its root alternatives count when the entry holds no position).
uint32_t tag_list_extension_index(const tag_set* set, const gen_type* type);
// The tag decoder of a tag set: "new TagDecoder (" or "new ExtensibleTagDecoder (" with
// the context-specific and private tags first, then the others; "null" for no set.
void java_write_tag_decoder(FILE* file, const tag_set* set, const gen_type* type, bool comma);

// The descriptor of the information object set class of an information object class:
// no tags, the set class's QName, the class's ASN.1 name and a reference to the class.
void java_write_oset_typeinfo(FILE* file, const gen_type* class_type, const char* set_class_name);

// The value and size bounds of descriptors. `context` 19: the Long form of a huge INTEGER
// (a placeholder "null,"); 13: the text ends the argument list (no comma after it); other
// values: an argument in the middle of the list.
void java_write_bounds(FILE* file, const gen_type* type, int context);
// The named bits of a BIT STRING type as the value of a static MemberList constant: the
// list, ";", and the _initMemberList methods when -splitbigenums defers the list.
void java_write_named_bit_list(FILE* file, const gen_type* type);
// The huge form (HugeBounds, HugeRangeList), the last argument of HugeIntegerInfo.
void java_write_huge_bounds(FILE* file, const gen_type* type, int context);
// The range array of a RangeList: the number of single values, the single values, then
// the lower and upper end of each range (exclusive ends made inclusive).
void java_write_range_list(FILE* file, const range_cell* list, int32_t line);
void java_write_huge_range_list(FILE* file, const range_cell* list);
// The decimal text of a size bound. Sizes above the int range get "L" so that javac takes
// them, and a bound beyond 2^32 - 1 (no size can exceed it) is written as 4294967295L.
std::string size_bound_text(const num_value* value);
// The OER fixed size of an INTEGER (1, 2, 4 or 8 octets; 0 when not fixed), and its
// argument: nothing without -oer and -coer (just "," for context 19), else "," and the size.
int java_oer_integer_size(const gen_type* type);
void java_write_oer_integer_size(FILE* file, const gen_type* type, int context);
