// The memory manager's state inside a world: one sub-record of VyrGlobal that only the memory
// manager (memory_manager*.cpp) and the free walk touch. Kept apart so that the world record
// lists it as one group.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

struct VyrGlobal;
struct VyrMmOutputList;
struct VyrMmDeferred;
struct VyrMmTempNames;
struct VyrMmSlab;

// The list of blocks handed out for decoded values outside caller-buffer mode. A decode starts
// with the list embedded in the world's memory state (VYR_MM_EMBEDDED_ENTRIES entries of room,
// used as capacities 1, 2, 4 ... while they fit); a list that outgrows it moves to a block.
struct VyrMmAllocList {
    uint32_t count;
    uint32_t power;                 // capacity is 1 << power entries
    uint32_t embedded;              // non-zero: the world's embedded list (never freed)
    uint32_t capacity;              // 1 << power, read by the pieces' short road
    struct Entry {
        void* block;
        size_t size;
    } entries[1];
};

// Pieces of decoded values that the free of a value keeps for the next decode instead of
// freeing them: blocks of malloc, each still a block of its own that free() releases, sorted
// into classes by their usable size (class k: at least 16 k + 8 octets). Only the world that
// made the record (`owner`) takes from it or frees it, so a copy of the world record leaves it
// alone.
constexpr uint32_t VYR_MM_PIECE_CLASSES = 32;
constexpr uint32_t VYR_MM_PIECE_KEEP = 32;            // pieces kept in one class
constexpr uint32_t VYR_MM_PIECE_KEPT_OCTETS = 65536;  // octets kept in all classes
// Blocks past the classes (a PDU's own block of a large CHOICE, say) are kept apart, each with
// its usable size, up to VYR_MM_LARGE_KEEP of them and VYR_MM_LARGE_MAX octets each; a piece
// takes the first whose size is at least its own and at most twice it.
constexpr uint32_t VYR_MM_LARGE_KEEP = 8;
constexpr uint32_t VYR_MM_LARGE_MAX = 16384;
struct VyrMmPieceCache {
    const VyrGlobal* owner;
    // The octets kept, at their classes' least sizes (a large block at its usable size), as the
    // blocks were kept: a block taken leaves them as they were, so that they may stand above the
    // octets in the classes; they are counted again from the classes when a block to be kept
    // would pass the bound.
    uint32_t octets;
    uint32_t count[VYR_MM_PIECE_CLASSES];
    void* pieces[VYR_MM_PIECE_CLASSES][VYR_MM_PIECE_KEEP];
    uint32_t largeCount;
    uint32_t largeSize[VYR_MM_LARGE_KEEP];
    void* large[VYR_MM_LARGE_KEEP];
};

// One marked object: kind, use count (or free-list link) and data (a file name).
struct VyrMark {
    uint32_t kind;
    uint32_t useCount;
    uintptr_t data;
};

// The undecoded rest of an input that the next decode starts from.
struct VyrInitialBuffer {
    int32_t length;
    unsigned char* pointer;
    uint32_t position;
    unsigned char* ownBuffer;       // the manager's own buffer (freed with the raw free)
    uint32_t ownSize;
};

// An open file of the manager: the decoder input file or the encoder output file.
struct VyrMmFile {
    FILE* stream;
    uint32_t size;                  // input: the file's size
    uint32_t nameCapacity;
    char* name;
};

// Entries of the allocation list embedded in the memory state (memory_internal.h), room for the
// blocks of a typical decode without allocating a list.
constexpr uint32_t VYR_MM_EMBEDDED_ENTRIES = 64;

struct VyrMemoryState {
    // caller-buffer mode of decoded values
    unsigned char* callerCursor;
    uint32_t callerMode;            // non-zero: values are carved from the caller's buffer
    uint32_t callerLength;
    uint32_t sizeLimit;             // size limit of in-memory deferred values (slot 48)
    uint32_t used;                  // octets handed out for the current decode
    uint32_t valueAlignment;        // 8
    uint32_t trackedHeader;         // octets in front of a tracked block
    // tracked blocks (slot 14), and one kept from the last call for the next (its octets)
    unsigned char* spareTracked;
    uint32_t spareTrackedSize;
    void** trackedBlocks;
    uint32_t trackedCount;
    uint32_t trackedCapacity;
    // work stack (slots 11, 12) and the block size of output, input and spool blocks
    uint32_t workBlockSize;
    uint32_t workPointersPerBlock;
    void** workBlock;               // current block; slot 0 links the block below
    uint32_t workIndex;             // next free slot of the current block
    uint32_t outputBlockSize;
    VyrMmOutputList* outputList;    // the list being written
    // storage of the outermost output list of an encode (memory_internal.h), one entry's room
    alignas(8) unsigned char embeddedOutput[48];
    unsigned char* spareBlock;      // an output block kept from the last encode for the next
    uint32_t spareSize;
    // marked objects
    VyrMark* marks;
    uint32_t markCapacity;
    // decoder input
    uint32_t inputPosition;
    uint32_t inputSize;
    FILE* inputStream;              // a marked file being decoded
    char* inputName;
    unsigned char* inputBlock;
    uint32_t inputBlockLength;      // octets in the current input block
    uint32_t inputFromFile;         // the decode reads the decoder input file
    VyrInitialBuffer initial;
    uint32_t initialSet;
    VyrMmFile inputFile;
    VyrMmFile outputFile;
    // encoder output streams
    FILE* targetStream;             // where the finished encoding goes
    FILE* spoolStream;              // backward encodings spooled block by block
    char* spoolName;
    int32_t targetOwned;            // the target was opened by begin-encode and is closed at end
    uint32_t streamedOctets;        // octets of a forward encoding written to the target so far
    int32_t errorSubCode;
    // the world's allocate and free, captured at install
    void* (*rawAllocate)(size_t);
    void (*rawFree)(void*);
    VyrMmDeferred* deferred;
    VyrMmTempNames* tempNames;
    VyrMmAllocList* allocList;      // the list of the decode under way (null outside one)
    // Non-zero while the pieces of the decode under way may come straight from the process
    // allocator: set when its storage begins with the manager's own block functions over
    // malloc, no caller's buffer and no size limit; cleared when the allocation list is
    // released and whenever the block functions or the size limit are set.
    uint32_t plainPieces;
    VyrMmPieceCache* pieceCache;    // pieces kept from freed values (null: none yet)
    // The slabs of the decode under way (memory_internal.h), newest first, and the free part of
    // the newest; `slabPieces` is non-zero once the decode's small pieces come from slabs.
    VyrMmSlab* slabs;
    unsigned char* slabCursor;
    unsigned char* slabEnd;
    uint32_t slabPieces;
    // The world's value slab (memory_internal.h): a decode of plain pieces that begins with every
    // piece of it freed carves its small pieces from it one after another, from its start up to
    // `valueEnd` (which is `valueCursor` outside such a decode, and null while the world holds
    // no slab). `valueWanted` asks the decode's first small piece to make the slab, which the
    // world has not made yet. Only the world that made it (`valueSlabOwner`) carves from it and
    // counts the frees it makes itself in `valueFreed` (other roads count theirs in the slab); a
    // copy of the world record leaves it alone.
    VyrMmSlab* valueSlab;
    const VyrGlobal* valueSlabOwner;
    unsigned char* valueCursor;
    unsigned char* valueEnd;
    uint64_t valueCarved;           // pieces carved from the slab
    uint64_t valueFreed;            // of them, freed through the owner (and, once the slab
                                    // starts again, those that other roads had freed)
    uint32_t valueWanted;
    uint32_t valueServing;          // the slab serves the decode under way (opened or made for it)
    // storage of the embedded allocation list: its header and VYR_MM_EMBEDDED_ENTRIES entries
    alignas(8) unsigned char embeddedList[16 + VYR_MM_EMBEDDED_ENTRIES * 16];
    // the free walk
    int32_t (*freePointer)(VyrGlobal* world, void* pointer);
    int32_t sharedCheck;
    // Non-zero while a free of a PDU walks its value with the manager's own free operation
    // (mm_free_plain_pointer) at the blocks' own addresses, so that the walk's releases take
    // that operation's short road at once; 0 outside such a walk.
    int32_t plainFree;
};
