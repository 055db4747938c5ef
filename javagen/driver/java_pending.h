// The writers of the Java back end that this build does not have yet. A run that reaches
// one goes on writing the rest of the tree; at its end the run says once what it lacked
// (the fatal C1330S naming every missing writer) and ends with status 1.
#pragma once

// Notes that the run reached a missing writer (each name is kept once, in order).
void java_pending(const char* writer);

// Whether the run reached a missing writer.
bool java_pending_reached();

// Reports the missing writers the run reached, once: the fatal C1330S. Nothing happens
// when none was reached.
void java_report_pending();

// Forgets the missing writers (the start of a run).
void java_pending_reset();
