// The compiler's outputs that the driver asks for: the syntax outline, the listings, the
// XML-schema files, the .gen and .spl files and the control table.
#pragma once

struct compiler_context;
struct module_record;
struct codegen_model;

// Writes the syntax outline of the input files.
void outline_write();

// Prints a module (or, with `whole_set`, the combined module) in ASN.1 notation to the
// listing file; `write_header` for the first call.
void print_module_asn1(module_record* module, bool whole_set, bool write_header);

// The XML-schema writers.
void print_dtd(module_record* combined);
void print_xsl(module_record* combined);
void print_xsd(module_record* combined);
void print_exsd(module_record* combined, codegen_model* model);

// The ".gen" listing (-gendirectives, -keepnames) and the ".spl" file (-splitForSharing).
void print_gen_file(codegen_model* model);
void print_spl_file(codegen_model* model);

// The list of types that get generated access names (-helperNames with -controlfile).
void prepare_helper_type_list(codegen_model* model);

// Builds the control table in the active heap and stores it in the context's result;
// on failure the result stays null.
void printtbl_phase(compiler_context* context, module_record* combined, codegen_model* model);

// The type-location table that the control-table builder keeps in IDE mode: for each
// control-table type entry the global line of its definition, then the entries added
// for object references. Null when none was built.
struct ctable_type_locations {
    int type_count;
    const int* type_lines; // one per control-table type entry
    int object_count;
    const int* object_lines; // the line of each object reference's entry
};
const ctable_type_locations* ctable_type_location_table();
