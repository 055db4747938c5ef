// The BER decoders of SEQUENCE and SET values (written inline by the value decoder).
#pragma once

struct toed_ctx;

// A SEQUENCE: the components in order, each selected by its tag; a SET: a loop that
// dispatches on each tag, refuses a repeated component and, after its end, a missing
// mandatory one. Both accept definite and indefinite lengths and skip unknown extensions
// of an extensible type.
void toed_ber_decode_structure(toed_ctx* ctx);
