// The classes of the JIA interface ("-jiaapi"): JIA<project class> lists the PDU types and
// the modules, JIA<module class> of each module its tagging mode, whether EXTENSIBILITY
// IMPLIED holds, its defined types, its value references and its object identifier.
#pragma once

struct codegen_model;
struct module_list_cell;

// Lists of more entries than this are built by helper methods, one per chunk of this size.
constexpr int JIA_INLINE_LIMIT = 1000;

void jia_write_project_class(codegen_model* model, module_list_cell* modules);
void jia_write_module_class(module_list_cell* modules, codegen_model* model);
