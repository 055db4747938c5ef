// The parsers of directive comments that the lexer hands over to: after "--<ASN1." and
// after "--<VYR." the lexer sets its directive flag and calls the parser of that scope,
// which reads one directive up to, not including, "end of directives".
#pragma once

struct module_attributes;

// Reads one directive of the ASN.1 scope ("--<ASN1." ... ">--").
void parse_standard_directive();

// Reads the directive comments that stand between a module's header and "::=" into the
// module's attribute record: entries separated by "|", then "end of directives"; repeated
// while the current token is "start of directives".
void read_module_directive_comments(module_attributes* record);

// Reads one directive of the VYR scope ("--<VYR." ... ">--"); also called while a value
// is skipped for deferred parsing, for CommentPreservation.
void parse_vendor_directive();
