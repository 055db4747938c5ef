// Test helper: the generated model of a compilation as text, one line per item, so that
// tests compare it with an expected text. Lines:
//
//   model types=<slots of the type vector> pdus=<n> object_sets=<n> values=<n> flags=0x<hex>
//   pdu <position> <type name>
//   type <name> kind=<k> bound=<b> c_size=<n> int_size=<n> data_offset=<n> count=<n>
//        order=<n> flags=0x<hex> flags2=0x<hex> by_pointer=<0|1> pdu=<mark> object_set=<n> line=<n> c_name=<name>
//     field <number> <name or #n> type=<assignment name, or name/kind<k>, or kind<k>> offset=<n>
//        presence=<bit or none> flags=0x<hex> c_name=<name>
//   object_set <position> <type name>
//
// Types are those of the type assignments of the working set that have a generated
// record, in assignment order; pointer-valued fields are not printed. Every key=value pair
// can be left out: with a non-empty key list only the keys it names are printed (the
// item words "type", "field", "pdu" ... and the names always are; the key "fields"
// selects the field lines).
#pragma once

#include <string>
#include <vector>

struct codegen_model;
struct module_record;

// The dump of the model; `combined` is the working set's module record (its assignments
// name the types). Without a model the text is "no model\n".
std::string dump_codegen_model(const codegen_model* model, const module_record* combined,
                               const std::vector<std::string>& keys = {});
