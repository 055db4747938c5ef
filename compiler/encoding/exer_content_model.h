// The content models of SEQUENCE, SET, CHOICE and list types under E-XER: the pooled
// content tables that the run-time coder uses to find components by element name, and
// the check that a decoder can tell every part of a content model apart.
#pragma once

struct exer_type_record;

// The content table of the record's type (setting the record's content kind), or none
// when the type has none.
void* exer_content_table(exer_type_record* record);

// Checks that the content model of the record's type is deterministic; findings are
// queued (speculative: only learned, see exer_speculate_begin).
void exer_check_content_model(exer_type_record* record, bool speculative);
