// The C layout of the generated types: the size of every type, the offset of every
// component and the stride of every list element for the target platform, computed from
// the target description after the types are ordered. The run-time works on values laid
// out exactly like this, so the control table carries these numbers.
#pragma once

#include <cstdint>

struct codegen_model;
struct target_sizes;

// The alignment of an enumeration of that size as a structure member (row 0) or as an
// array element (row 1): 1 for size 0; the char-size enum entry when size is CHARSIZE,
// the short-size enum entry when SHORTSIZE, else the other enum entry.
int32_t enum_alignment(int32_t size, int row);

// The align phase: lays out every type of the model's type vector, in vector order,
// twice (the second time with the implementation-limit checks, and only while no error
// was counted), filling c_size, data_offset, count, the in-line bytes flag and the
// component offsets, and the model's DLINKED-PLUS count offset. Assumes the vector
// holds each type after the types it contains by value (the sort phase). Reports
// C0096E, C0276E, C0277W, C0470W and C0474W; always completes.
void align_phase(codegen_model* model, const target_sizes* target);
