// The frame of the value/type API (the vyrIa* functions): the API return codes and their
// messages, the default reporter and the error hook, the kept last error text, the API flag
// words, the per-call trap, text blocks (the collection of printed output into a block that
// the operations of vyrIaToText and the text readers of every tier share), and the keyed
// slots in which the API keeps its data in the world. The frame lies in the core so that
// every tier above it can raise, trap and report the same way.
//
// The hook and the reporter share the core's error-callback signature: (world, code, detail,
// number), where `detail` is a NUL-terminated text or null and `number` is a 32-bit number
// carried in a pointer-sized word (api_number_word / api_number).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/core/world.h"

// The error hook of the API (the world's `valueApi.errorCallback`).
using VyrApiErrorHook = int32_t (*)(VyrGlobal* world, int32_t code, const void* detail, const void* number);

// API flag word bits used by the frame (the others belong to the services that read them).
enum : uint32_t {
    IA_NO_ID_PREFIX = 0x80,          // messages without their 8-character id; jumping codes leave
    IA_QUIET_PROBE = 0x100,          // quiet-class codes are not passed to the hook
    IA_TRAP_NO_HANDLER = 0x2000,     // the trap registers no thread (exceptions still end the call)
    IA_NO_TRAP = 0x4000,             // the trap is not installed at all
    IA_PRINT_KEPT_TEXT = 0x8000000,  // vyrIaKeepErrorText also prints what it keeps
};
// Bits of the second API flag word (the inner record's `apiStateBits`).
enum : uint32_t {
    IA_EXTRA_CSV = 0x1,              // a CSV conversion runs
    IA_EXTRA_CODE17_ORDINARY = 0x2,  // code 17 does not end the call
};

// The number of API codes with a message: 0 to 93. Code 92 (a caller's output buffer too
// small) has a message but no text of its own in vyrApiErrorText.
constexpr int32_t IA_CODE_COUNT = 94;
constexpr int32_t IA_OUTPUT_TOO_SMALL = 92;

// Slot keys of the world's API slot list.
enum : uint32_t {
    IA_SLOT_INTERNED_WORDS = 1,      // list of {next, block}: words handed out for DEFAULT values
    IA_SLOT_SHARED_BLOCKS = 2,       // the shared-block set
    IA_SLOT_PRINTED_TYPES = 3,       // lists of the type notation text
    IA_SLOT_REFERENCED_TYPES = 4,
    IA_SLOT_LAST_ERROR_TEXT = 5,     // the text kept by vyrIaKeepErrorText
    IA_SLOT_TYPED_CONTENTS = 6,      // the typed values of ANY octets (typed_contents.h)
};

// One node of the slot list.
struct ia_slot {
    ia_slot* next;
    uint32_t key;
    void* value;
};
static_assert(sizeof(ia_slot) == 24);

// The number argument of the hook in its pointer-sized word, and back.
inline const void* api_number_word(int32_t number) {
    return reinterpret_cast<const void*>(static_cast<intptr_t>(number));
}
inline int32_t api_number(const void* word) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(word));
}

// The constant text of an API code; "Unknown error code" outside 0-91. Never fails.
const char* vyrApiErrorText(VyrGlobal* world, int32_t code);
// The message of an API code with or without detail (id prefix included); null outside 0-92.
const char* api_message(int32_t code, bool with_detail);

// The default reporter: prints the message of `code` with its detail through vyrPrint and
// returns `code`.
int32_t vyrIaReportError(VyrGlobal* world, int32_t code, const void* detail, const void* number);
// The message vyrIaReportError prints, as a text (also for a null world, without flags).
std::string api_report_text(VyrGlobal* world, int32_t code, const char* detail, int32_t number);
// `text` (of `length` characters) cut to at most 72 characters at its separators, white space
// and comments shown as one blank; "... " is appended when text is left over.
std::string api_wrap_detail(const char* text, size_t length);

// The hook that keeps the message of each error in slot 5 of the world (and prints it under
// IA_PRINT_KEPT_TEXT). Returns `code`.
int32_t vyrIaKeepErrorText(VyrGlobal* world, int32_t code, const void* detail, const void* number);
// The kept text, or null.
const char* vyrIaGetLastErrorText(VyrGlobal* world);

VyrApiErrorHook vyrIaGetErrorHook(VyrGlobal* world);
void vyrIaSetErrorHook(VyrGlobal* world, VyrApiErrorHook hook);
// The API flag word; 0xFFFFFFFF for a null world.
uint32_t vyrIaGetFlags(VyrGlobal* world);
// Sets the API flag word: 0, or 6 for a null world.
int32_t vyrIaSetFlags(VyrGlobal* world, uint32_t flags);
// The second API flag word; 0xFFFFFFFF without a world or inner record.
uint32_t vyrIaGetExtraFlags(VyrGlobal* world);
int32_t vyrIaSetExtraFlags(VyrGlobal* world, uint32_t flags);

// The size of a new text block (it grows as printing needs).
constexpr uint32_t IA_TEXT_BLOCK_SIZE = 4096;
// What a text block collects: `body` runs with `argument` while everything the world prints
// goes into a new block of `size` bytes (growing as needed); with `report_into_text` the API's
// error hook is the default reporter meanwhile, so that messages land in the text too. The
// world's print routing and API state are put back on every exit. Returns the block (freed
// with vyrIaFreeText), or null without a world, inner record or control table, when memory
// runs out, or when a printed piece could not be kept. A jumping-class error in the body
// leaves through here with the block freed.
char* api_text_collect(VyrGlobal* world, size_t size, bool report_into_text,
                       void (*body)(VyrGlobal* world, void* argument), void* argument);
void vyrIaFreeText(VyrGlobal* world, char* text);

// The text record of the text block being printed (the world's `valueApi.textRecord`).
struct ia_text_record {
    uint32_t capacity;               // bytes of the buffer; 0 once growing it failed
    uint32_t used;
    uint32_t rawLength;              // with IA_RAW_PENDING: characters to copy verbatim
    char* buffer;
    uint32_t flags;
    // The encoding that a TLV listing in progress reads, for the excerpt of code 17: its
    // octets, their number and the trailing octets the listing leaves out.
    const unsigned char* listingInput;
    uint32_t listingLength;
    uint32_t listingExcluded;
};
enum : uint32_t { IA_RAW_PENDING = 0x1, IA_CALLER_BUFFER = 0x2 };
// The buffer printer: appends a printed piece to the world's text record (see api_text_collect);
// returns the number of characters appended.
int api_text_print(VyrGlobal* world, const char* text);

// The per-call trap: runs `body` as the outermost API call on the world (a nested call just
// runs it). A memory fault in the body returns 2; a jumping-class code raised in it (thrown
// as VyrApiError) returns that code after it is raised once more without detail; a world that
// cannot register its thread gives 3.
int32_t api_trapped(VyrGlobal* world, int32_t (*body)(VyrGlobal* world, void* argument), void* argument);
// Leaves the API call in progress with `code` (the world's trap must be set).
[[noreturn]] void iaapi_longjmp(VyrGlobal* world, int32_t code);

// The address of the value word of slot `key`, creating an empty slot when `create` is set;
// null when there is none or it cannot be allocated. Creating a slot makes sure vyrterm
// releases the slots (it registers the release with the core when no value layer has
// registered its services yet).
void** api_slot(VyrGlobal* world, uint32_t key, bool create);
// Frees everything the API keeps in the world: the slots and their contents, the CSV
// context; clears the hook and the unset-value marker. vyrterm calls it.
void release_api_slots(VyrGlobal* world);
// The release of the shared-block set of slot IA_SLOT_SHARED_BLOCKS: the value layer, which
// owns the set, installs it when it creates the first set.
extern void (*api_shared_set_release)(VyrGlobal* world, void* set);

// The PDU number (1-based) whose type entry is `type`, 0 when it is none.
int32_t vyrIaGetPduNumber(VyrGlobal* world, const void* type);
// Encodes `value` of type `type` with the world's rules into `out`: 0, 15 null value, 20 no
// such type, 16 encoding failed.
int32_t vyrIaEncodeValue(VyrGlobal* world, const void* type, void* value, VyrBuf* out);
