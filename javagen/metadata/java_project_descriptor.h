// The descriptors of the project class: c_projectInfo, whose PDU decoder finds the PDU
// type of an encoding from its outermost tag, and for the XML rules c_XERInfo, which maps
// the element names of PDUs to their types; with their accessors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

struct codegen_model;
struct gen_type;

// One entry of the PDU tag list: the PDU's generated type and its outermost tag word (0
// for a PDU without a tag of its own that gives none).
struct java_pdu_tag {
    const gen_type* type;
    uint16_t tag;
};

// The PDU tag list of the model: the model's set of PDU tags when it was built, else one
// entry per PDU (an untagged CHOICE by the tags of its alternatives).
std::vector<java_pdu_tag> java_pdu_tag_list(const codegen_model* model);

// c_projectInfo and getProjectInfo(); c_XERInfo and getXERInfo() when `with_xer` and not -toed.
void java_write_project_info(FILE* file, const codegen_model* model, bool with_xer);
// "new PDUDecoder (" with the context and private tags (and tag 0) first; "null" without PDUs.
void java_write_pdu_decoder(FILE* file, const std::vector<java_pdu_tag>& tags);
// c_XERInfo and its accessor.
void java_write_xer_info(FILE* file, const codegen_model* model);
