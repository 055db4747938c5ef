// The in-memory memory manager of the TLV print utility. The program keeps everything in
// memory: a handle is the block's address, decoded and temporary blocks never move to files,
// and the operations that need files (decoder input files, encoder output files, marked
// objects, the initial and trailing buffers) answer with fixed return codes and do nothing.
// The in-memory operations are the run-time manager's own (decoded-value memory with its
// doubling block tables, temporary blocks, the saved-pointer stack, encoder output levels and
// their DER ordering); only the slots that differ are replaced.
//
// The program names tlv_install_memory_manager as the run-time's memory-manager installer
// (vyrSetMemoryManagerInstaller) before its first vyrinit.
#pragma once

#include <cstdint>

#include "runtime/core/memory_manager.h"

// The process-wide slot table of this manager (kind word 0).
extern VyrMemoryManager tlv_memory_manager;

// Installs the manager into a world (slot 0, 52 and 53): the run-time's defaults and memory
// functions, then this table. 0, 6 for a null world, or 8 when the manager's records cannot be
// allocated.
int32_t tlv_install_memory_manager(VyrGlobal* world);
