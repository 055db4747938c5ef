// The input of the BER decoder methods: octets read front to back. decodeTagLength reads one
// identifier and length; the contents readers that follow it take their length from mLength.
// Every fault of the input (an end inside a value, a length past the end of the input, a
// reserved or overlong form) is a DecoderException, never a Java run-time exception.
package com.vyr.coders.ber;

import com.vyr.util.ExceptionDescriptor;

import com.vyr.coders.DecoderException;
import java.io.ByteArrayOutputStream;
import java.math.BigInteger;

public abstract class DecoderInput {
    /** How deeply constructed encodings may nest inside one skipped or copied value. */
    public static final int MAX_NESTING = 64;

    /** The length of the value whose identifier and length were read last; -1 when indefinite. */
    public int mLength;
    /** The first identifier octet read last (class, constructed bit 0x20, low tag number bits). */
    public int mTagFirstOctet;

    // The identifier and length octets read last, as received, so that a relayed value keeps them.
    private final byte[] mHeader = new byte[4 + 1 + 126];
    private int mHeaderLength;
    // The number of identifier octets at the start of mHeader.
    private int mIdentifierLength;

    protected DecoderInput() {
    }

    /** The next octet (0-255); the end of the input is a DecoderException. */
    public abstract int readByte() throws DecoderException;

    /** The number of octets read so far. */
    public abstract int position();

    /** The number of octets left, or -1 when the input cannot tell. */
    protected int remaining() {
        return -1;
    }

    /** The next octet (0-255). */
    public int read() throws DecoderException {
        return readByte();
    }

    /** The next count octets. */
    public byte[] readOctets(int count) throws DecoderException {
        if (count < 0) throw new DecoderException("cannot read " + count + " octets");
        int left = remaining();
        if (left >= 0 && count > left)
            throw new DecoderException("the input ends " + left + " octets after position " + position()
                    + ", inside a value of " + count + " octets");
        if (left >= 0) {
            byte[] octets = new byte[count];
            for (int i = 0; i < count; ++i)
                octets[i] = (byte) readByte();
            return octets;
        }
        // an input that cannot tell its size: a length past its end fails at the end, not in an allocation
        ByteArrayOutputStream octets = new ByteArrayOutputStream(Math.min(count, 65536));
        for (int i = 0; i < count; ++i)
            octets.write(readByte());
        return octets.toByteArray();
    }

    /**
     * Reads an identifier and a length. Returns the identifier octets as one big-endian number
     * (0x02, 0x30, 0xBF1F, 0xBF8148 ...; 0 for an end-of-contents), leaves the length in mLength
     * (-1 for the indefinite form) and the first identifier octet in mTagFirstOctet.
     */
    public int decodeTagLength() throws DecoderException {
        mHeaderLength = 0;
        int first = header(readByte());
        int identifier = first;
        if ((first & 0x1F) == 0x1F) {
            int next;
            int count = 0;
            do {
                next = header(readByte());
                if (count == 0 && next == 0x80)
                    throw new DecoderException("the tag number at position " + (position() - 2)
                            + " starts with a zero septet");
                if (++count > 3)
                    throw new DecoderException("the tag number at position " + (position() - count - 1)
                            + " is too large (more than three octets)");
                identifier = (identifier << 8) | next;
            } while ((next & 0x80) != 0);
        }
        mTagFirstOctet = first;
        mIdentifierLength = mHeaderLength;
        int octet = header(readByte());
        if (octet < 0x80) {
            mLength = octet;
        } else if (octet == 0x80) {
            if ((first & 0x20) == 0)
                throw new DecoderException(ExceptionDescriptor._inval_enc, null, "the primitive value at position " + (position() - mHeaderLength)
                        + " has an indefinite length");
            mLength = -1;
        } else if (octet == 0xFF) {
            throw new DecoderException("the length octet 0xFF at position " + (position() - 1) + " is reserved");
        } else {
            long length = 0;
            for (int i = octet & 0x7F; i > 0; --i) {
                length = (length << 8) | header(readByte());
                if (length > Integer.MAX_VALUE)
                    throw new DecoderException("the length at position " + (position() - mHeaderLength)
                            + " is too large");
            }
            mLength = (int) length;
        }
        if (identifier == 0 && mLength != 0)
            throw new DecoderException(ExceptionDescriptor._non_std_eoc, null, "an end-of-contents at position " + (position() - mHeaderLength)
                    + " has a non-zero length");
        int left = remaining();
        if (mLength > 0 && left >= 0 && mLength > left)
            throw new DecoderException(ExceptionDescriptor._inconsis_len, null, "the length " + mLength + " at position " + (position() - mHeaderLength)
                    + " runs past the end of the input (" + left + " octets left)");
        return identifier;
    }

    private int header(int octet) {
        mHeader[mHeaderLength++] = (byte) octet;
        return octet;
    }

    /** The contents length of the value read last, which must be definite. */
    protected int definiteLength() throws DecoderException {
        if (mLength < 0) throw new DecoderException("a primitive value cannot have an indefinite length");
        return mLength;
    }

    /** Reads the contents of an INTEGER that must fit an int. */
    public int decodeInt() throws DecoderException {
        long value = decodeLong();
        if (value < Integer.MIN_VALUE || value > Integer.MAX_VALUE)
            throw new DecoderException("the INTEGER " + value + " does not fit 32 bits");
        return (int) value;
    }

    /** Reads the contents of an INTEGER that must fit a long. */
    public long decodeLong() throws DecoderException {
        byte[] contents = integerContents();
        if (contents.length > 8) {
            BigInteger value = new BigInteger(contents);
            if (value.bitLength() > 63) throw new DecoderException("the INTEGER " + value + " does not fit 64 bits");
            return value.longValue();
        }
        long value = contents[0]; // sign-extended
        for (int i = 1; i < contents.length; ++i)
            value = (value << 8) | (contents[i] & 0xFF);
        return value;
    }

    /** Reads the contents of an INTEGER 0..2^64-1, handed back in the 64 bits of a long. */
    public long decodeUnsignedLong() throws DecoderException {
        BigInteger value = new BigInteger(integerContents());
        if (value.signum() < 0 || value.bitLength() > 64)
            throw new DecoderException("the INTEGER " + value + " is not an unsigned 64-bit value");
        return value.longValue();
    }

    /** Reads the contents of an INTEGER of any size. */
    public BigInteger decodeHugeInteger() throws DecoderException {
        return new BigInteger(integerContents());
    }

    // The contents octets of an INTEGER or ENUMERATED, which must be the fewest that hold the
    // value (X.690 8.3.2): a first octet of 0x00 before an octet with bit 8 clear, or of 0xFF
    // before one with bit 8 set, only repeats the sign and is refused under every rule.
    private byte[] integerContents() throws DecoderException {
        int length = definiteLength();
        if (length == 0) throw new DecoderException("an INTEGER needs at least one contents octet");
        int at = position();
        byte[] contents = readOctets(length);
        if (length > 1 && (contents[0] == 0 || contents[0] == -1) && (contents[0] & 0x80) == (contents[1] & 0x80))
            throw new DecoderException(ExceptionDescriptor._inval_enc, null, "the INTEGER or ENUMERATED value at position "
                    + at + " is needlessly long (its first 9 bits are all " + (contents[0] == 0 ? "0" : "1") + ")");
        return contents;
    }

    /** Reads the contents of a BOOLEAN: one octet, any value but 0 being TRUE. */
    public boolean decodeBoolean() throws DecoderException {
        if (definiteLength() != 1)
            throw new DecoderException("a BOOLEAN has one contents octet, not " + mLength);
        return readByte() != 0;
    }

    /** Checks the contents of a NULL: none. */
    public void checkNull() throws DecoderException {
        if (definiteLength() != 0) throw new DecoderException("a NULL has no contents octets, not " + mLength);
    }

    /** Reads an end-of-contents (00 00). */
    public void consumeEOC() throws DecoderException {
        int at = position();
        if (readByte() != 0 || readByte() != 0)
            throw new DecoderException("an end-of-contents was expected at position " + at);
    }

    /**
     * The whole encoding (identifier, length and contents, as received) of the value whose
     * identifier and length were read last; the contents are read.
     */
    public byte[] decodeUnknownExtension(int tag) throws DecoderException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        copyValue(out, 0);
        return out.toByteArray();
    }

    /**
     * The whole encoding of the value whose identifier and length were read last, as
     * decodeUnknownExtension gives it but with `identifier` (octets read as one big-endian
     * number, as decodeTagLength returns them) in place of the identifier received; the
     * constructed bit stays that of the received identifier. A deferred component whose tag
     * replaced its type's own keeps the encoding of its type's value this way.
     */
    public byte[] decodeRetagged(int identifier) throws DecoderException {
        if (identifier == 0) throw new DecoderException("an identifier cannot be an end-of-contents");
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        int count = 1;
        while (count < 4 && (identifier >>> (8 * count)) != 0)
            ++count;
        for (int i = count - 1; i >= 0; --i) {
            int octet = (identifier >>> (8 * i)) & 0xFF;
            if (i == count - 1) octet = (octet & ~0x20) | (mTagFirstOctet & 0x20);
            out.write(octet);
        }
        out.write(mHeader, mIdentifierLength, mHeaderLength - mIdentifierLength);
        copyContents(out, 0);
        return out.toByteArray();
    }

    /** Reads the identifier and length of the next value and hands back its whole encoding. */
    public byte[] decodeAnyOpenType() throws DecoderException {
        int tag = decodeTagLength();
        if (tag == 0) throw new DecoderException("an open type value cannot be an end-of-contents");
        return decodeUnknownExtension(tag);
    }

    /** Skips the contents of the value whose identifier and length were read last. */
    public void skipContents() throws DecoderException {
        copyContents(null, 0);
    }

    private void copyValue(ByteArrayOutputStream out, int depth) throws DecoderException {
        if (out != null) out.write(mHeader, 0, mHeaderLength);
        copyContents(out, depth);
    }

    // Copies (or, with out null, skips) the contents of the value read last; an indefinite
    // length is followed through the nested values up to its end-of-contents.
    private void copyContents(ByteArrayOutputStream out, int depth) throws DecoderException {
        if (mLength >= 0) {
            byte[] contents = readOctets(mLength);
            if (out != null) out.write(contents, 0, contents.length);
            return;
        }
        if (depth >= MAX_NESTING)
            throw new DecoderException("indefinite lengths nest more than " + MAX_NESTING + " levels deep");
        for (;;) {
            int tag = decodeTagLength();
            if (out != null) out.write(mHeader, 0, mHeaderLength);
            if (tag == 0) return;
            copyContents(out, depth + 1);
        }
    }

    /** Throws the exception of a tag that is not the one the type has. */
    public void raiseTagMismatchException(int tag) throws DecoderException {
        throw new DecoderException("unexpected tag " + formatTag(tag) + " before position " + position());
    }

    /** Throws the exception of a tag that no component or alternative of the type has. */
    public void raiseUnknownFieldException(int tag) throws DecoderException {
        throw new DecoderException("no component has the tag " + formatTag(tag) + " (before position "
                + position() + ")");
    }

    /** The tag of identifier octets as text: "[UNIVERSAL 16] constructed", "[2] primitive" ... */
    public String formatTag(int tag) {
        return BerCoder.tagText(tag);
    }
}
