// The output of the XER encoder: characters through the byte window into the memory manager's
// blocks (or the caller's buffer, or only counted), tags, line breaks and indentation, the
// placement of content that would pass the line, the value location of frames that follow a
// pointer, marked-object data copied into the output, and the separately buffered element
// encodings that the canonical SET OF order sorts.
#include <cstring>

#include "runtime/codecs/common/byte_window.h"
#include "runtime/codecs/xer/xer_encoder.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/value_layout.h"

namespace {

// Sixteen spaces: indentation is written from this text in pieces of at most 16.
const char SPACES[] = "                ";

} // namespace

void xer_raise(VyrGlobal* world, int32_t row, int64_t number) {
    raise_error(world, row, &number);
    throw VyrError{runtime_message_table[row].code};  // raise_error does not return while encoding
}

void xer_raise_plain(VyrGlobal* world, int32_t row) {
    raise_error(world, row, nullptr);
    throw VyrError{runtime_message_table[row].code};
}

uint32_t xer_put_across(xer_writer* writer, const unsigned char* octets, size_t length) {
    writer->total += length;
    if (!writer->counting && length > 0)
        byte_output(writer->world).put(octets, length);
    return uint32_t(length);
}

uint32_t xer_write_tag(xer_writer* writer, const char* name, int32_t form) {
    return xer_write_tag_n(writer, name, std::strlen(name), form);
}

uint32_t xer_write_tag_across(xer_writer* writer, const char* name, size_t n, int32_t form) {
    uint32_t written = xer_put_text(writer, form == XER_END_TAG ? "</" : "<", form == XER_END_TAG ? 2 : 1);
    written += xer_put_octets(writer, reinterpret_cast<const unsigned char*>(name), n);
    written += xer_put_text(writer, form == XER_EMPTY_TAG ? "/>" : ">", form == XER_EMPTY_TAG ? 2 : 1);
    return written;
}

void xer_newline_laid_out(xer_enc_frame* frame) {
    xer_writer* writer = frame->writer;
    xer_put_text(writer, "\n", 1);
    for (uint32_t left = frame->indent; left > 0;) {
        uint32_t piece = left < 16 ? left : 16;
        xer_put_text(writer, SPACES, piece);
        left -= piece;
    }
    writer->column = frame->indent;
}

bool xer_line_overflows(const xer_enc_frame* frame, uint64_t n) {
    const xer_writer* writer = frame->writer;
    if (xer_compact(writer))
        return false;
    uint64_t limit = frame->indent + 40;
    if (writer->lineWidth > limit)
        limit = writer->lineWidth;
    return writer->column + n > limit;
}

namespace {

size_t element_length(const xer_enc_frame* frame) {
    return frame->elementName ? std::strlen(frame->elementName) : 0;
}

// Writes `text` of `length` characters (a content text, or an empty element when `empty`) where
// it fits: on a line of its own two spaces deeper when it and the element's end tag (`extra`
// characters more, besides the element name) would pass the line. Inside an element the end tag
// then follows on a new line; in a value list the break only wraps the line. A compact text has
// no lines: nothing is measured.
void write_placed(xer_enc_frame* frame, const char* text, size_t length, bool empty, uint64_t extra) {
    xer_writer* writer = frame->writer;
    bool broken = false;
    if (!xer_compact(writer) && xer_line_overflows(frame, length + extra + element_length(frame))) {
        broken = true;
        if (frame->elementName)
            frame->indent += 2;
        xer_newline(frame);
    }
    writer->column += empty ? xer_write_tag_n(writer, text, length, XER_EMPTY_TAG) : xer_put_text(writer, text, length);
    if (broken && frame->elementName) {
        frame->indent -= 2;
        xer_newline(frame);
    }
}

} // namespace

void xer_write_empty_value(xer_enc_frame* frame, const char* name) {
    write_placed(frame, name, std::strlen(name), true, 3 + 3);
}

void xer_write_content_text(xer_enc_frame* frame, const char* text, size_t length) {
    write_placed(frame, text, length, false, 3);
}

bool frame_follow_pointer(xer_enc_frame* frame, uint32_t size) {
    void* pointer = load_pointer(xer_value(frame));
    if (!pointer)
        return false;
    frame->handle = pointer;
    frame->offset = 0;
    frame->size = size;
    if (frame->flags & XER_FRAME_DIRECT) {
        frame->base = static_cast<unsigned char*>(pointer);
    } else {
        VyrGlobal* world = frame->world;
        void* mapped = world->memoryManager->mm_map_address(world, 0, pointer, size);
        frame->base = static_cast<unsigned char*>(mapped ? mapped : pointer);
    }
    return true;
}

void frame_restore_value(xer_enc_frame* frame, const xer_value_location& saved) {
    frame->base = saved.base;
    frame->handle = saved.handle;
    frame->offset = saved.offset;
    frame->size = saved.size;
}

void xer_copy_marked_data(xer_enc_frame* frame, void* handle, uint32_t length) {
    xer_writer* writer = frame->writer;
    VyrGlobal* world = frame->world;
    if (!handle)
        xer_raise_plain(world, XER_ROW_NULL_POINTER);
    writer->total += length;
    writer->column += length;
    if (writer->counting || length == 0)
        return;
    VyrCodecWindow& w = world->codecs.output;
    uint32_t used = w.pos;
    unsigned char* before = w.block;
    unsigned char* block = world->memoryManager->mm_append_output(world, handle, w.list, &used, length);
    // The memory manager went on in its current block, or in a new block of the output block
    // size when the data passed the end of the one the window had: the window follows it.
    if (block != before)
        w.length = mm_block_size(world);
    w.block = block;
    w.pos = used;
}

// --- Segments of the canonical SET OF order ----------------------------------------------------

namespace {

// Goes on writing in the block that a segment operation handed back. The caller's buffer is
// one block: the window then covers it whole, positioned after what it holds.
void resume_after(xer_writer* writer, unsigned char* block, uint32_t size) {
    VyrCodecWindow& w = writer->world->codecs.output;
    byte_output out(writer->world);
    if (writer->openSegments == 0 && writer->callerBuffer && block >= writer->callerBuffer &&
        block <= writer->callerBuffer + writer->callerLength) {
        out.resume(writer->callerBuffer, writer->callerLength);
        w.pos = uint32_t(block - writer->callerBuffer);
        return;
    }
    out.resume(block, size);
}

} // namespace

void xer_segments_begin(xer_writer* writer) {
    if (writer->counting)
        return;
    VyrGlobal* world = writer->world;
    uint32_t size = 0;
    unsigned char* block =
        world->memoryManager->mm_push_segment(world, nullptr, byte_output(world).used(), &size);
    ++writer->openSegments;
    resume_after(writer, block, size);
}

void xer_segments_next(xer_writer* writer) {
    if (writer->counting)
        return;
    VyrGlobal* world = writer->world;
    uint32_t size = 0;
    unsigned char* block = world->memoryManager->mm_join_segment(world, 0, byte_output(world).used(), &size);
    resume_after(writer, block, size);
}

void xer_segments_finish(xer_writer* writer) {
    if (writer->counting)
        return;
    VyrGlobal* world = writer->world;
    const VyrMemoryManager* mm = world->memoryManager;
    VyrMmOutputList* collector = mm->mm_collect_segment(world, 0, byte_output(world).used());
    mm->mm_sort_triples(world, collector, 0);
    --writer->openSegments;
    uint32_t size = 0;
    unsigned char* block = mm->mm_write_segments(world, nullptr, 0, &size);
    resume_after(writer, block, size);
}

void* xer_temp(VyrGlobal* world, size_t size) {
    const VyrMemoryManager* mm = world->memoryManager;
    void* block = mm->mm_alloc_tracked(world, size ? size : 1);
    return mm->mm_block_address(world, block);
}

void xer_free_temp(VyrGlobal* world, void* block) {
    if (block)
        world->memoryManager->mm_free_tracked(world, block, 1);
}
