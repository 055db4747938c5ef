// The report of the value-notation reader (VyrNotationReport): the first fault that a parser
// meets, with its place, its type and component and the path of components around it, kept
// for a caller that publishes a report in the world's inner record. Every function here does
// nothing when no report is published, so that the parsers call them unconditionally.
#include "runtime/notation/value_loader.h"

VyrNotationReport* vn_report(VyrGlobal* world) {
    return world && world->inner ? world->inner->notationReport : nullptr;
}

void vn_report_fault(VyrGlobal* world, int32_t fault, const char* at, const ct_type_entry* type, int32_t component,
                     const char* identifier, size_t length) {
    VyrNotationReport* report = vn_report(world);
    if (!report || report->fault != VN_FAULT_NONE)
        return;
    report->fault = fault;
    report->at = at;
    report->type = type;
    report->component = component;
    report->identifier = length > 0 ? identifier : nullptr;
    report->identifierLength = uint32_t(length);
    report->depth = 0;
}

void vn_report_component(VyrGlobal* world, const ct_type_entry* type, uint32_t i) {
    VyrNotationReport* report = vn_report(world);
    if (!report || report->fault == VN_FAULT_NONE)
        return;
    if (report->depth < VN_REPORT_DEPTH)
        report->path[report->depth] = {type, i};
    ++report->depth;
}

vn_report_mark vn_report_save(VyrGlobal* world) {
    VyrNotationReport* report = vn_report(world);
    return report ? vn_report_mark{report->fault, report->depth} : vn_report_mark{VN_FAULT_NONE, 0};
}

void vn_report_restore(VyrGlobal* world, vn_report_mark mark) {
    VyrNotationReport* report = vn_report(world);
    if (!report)
        return;
    report->fault = mark.fault;
    report->depth = mark.depth;
}

bool vn_commas_required(VyrGlobal* world) {
    VyrNotationReport* report = vn_report(world);
    return report && report->commasRequired;
}
