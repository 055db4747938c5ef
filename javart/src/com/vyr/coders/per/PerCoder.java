// The PER helpers that generated encoder and decoder methods call (X.691): constrained,
// semi-constrained, unconstrained and normally small whole numbers (also over BigInteger),
// length determinants with fragments of 16K units, presence bits, the nested streams that wrap
// extension additions and open types, and the aside streams of contained values. One coder
// serves both variants: setAligned chooses ALIGNED (octet-aligned fields padded) or UNALIGNED.
// Every encoder returns the number of bits it wrote, padding included, which the generated
// encoders add up.
package com.vyr.coders.per;

import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import java.math.BigInteger;

public class PerCoder extends com.vyr.coders.Coder {
    /** The rule constants: toString() hands back one of these very objects, the relay identity. */
    public static final String PER_ALIGNED_CODER = "PERAligned";
    public static final String PER_UNALIGNED_CODER = "PERUnaligned";

    /** What a relayed unknown extension holds when only its presence is known. */
    public static final byte[] unknownExtensionPlaceholder = new byte[0];

    /** The octets of a complete encoding: an outermost value whose encoding is empty is
     *  one zero octet, so that every complete encoding has at least one octet. */
    public static byte[] completeEncoding(byte[] octets) {
        return octets.length == 0 ? new byte[1] : octets;
    }

    /** The unit count of one fragment; a fragment holds one to four of them. */
    public static final int FRAGMENT_UNIT = 16384;

    /** Nesting of open types and contained values is bounded so that bad input cannot exhaust the stack. */
    public static final int MAX_NESTING = 256;

    private static final BigInteger TWO_64 = BigInteger.ONE.shiftLeft(64);

    private boolean mAligned;
    private boolean mRelaxed;
    private boolean mMoreFragments;
    private int mFragmentLength;
    private int mNumberWidth;
    private boolean mNumberLengthEncoded;
    private int mPresenceBits;
    private int mTraceLimit = 256;
    private int mDebugDepth;
    private Appendable mTrace;
    private int mNesting;

    /** The deepest nesting of values of recursive types that a decoder follows. */
    public static final int MAX_VALUE_NESTING = 1000;
    private int mValueNesting;

    /** Enters one value of a recursive type; refused beyond MAX_VALUE_NESTING levels. */
    public void enterValue() throws DecoderException {
        if (mValueNesting >= MAX_VALUE_NESTING)
            throw new DecoderException("values of recursive types nest deeper than " + MAX_VALUE_NESTING + " levels");
        ++mValueNesting;
    }

    /** Leaves the value that enterValue entered. */
    public void leaveValue() {
        if (mValueNesting > 0) --mValueNesting;
    }

    /** An ALIGNED coder. */
    public PerCoder() {
        this(true);
    }

    public PerCoder(boolean aligned) {
        mAligned = aligned;
    }

    /** A coder with the settings of another (the coder of contained values). */
    public PerCoder(PerCoder settings) {
        if (settings != null) {
            mAligned = settings.mAligned;
            mRelaxed = settings.mRelaxed;
            copyOptions(settings);
            mTrace = settings.mTrace;
            mTraceLimit = settings.mTraceLimit;
        }
    }

    @Override
    public String toString() {
        return mAligned ? PER_ALIGNED_CODER : PER_UNALIGNED_CODER;
    }

    public boolean isAligned() {
        return mAligned;
    }

    public void setAligned(boolean aligned) {
        mAligned = aligned;
    }

    public void enableRelaxedDecoding() {
        mRelaxed = true;
    }

    public void disableRelaxedDecoding() {
        mRelaxed = false;
    }

    public boolean relaxedDecodingEnabled() {
        return mRelaxed;
    }

    // ---- alignment ----

    /** Pads to an octet boundary under ALIGNED; returns the bits written. */
    int alignOutput(OutputBitStream sink) {
        return mAligned ? sink.writePaddingBits() : 0;
    }

    void alignInput(InputBitStream source) {
        if (mAligned) source.skipPaddingBits();
    }

    // ---- constrained whole numbers (X.691 11.5) ----

    /** The number of bits that holds the unsigned number (0 for 0). */
    static int bitsFor(long unsigned) {
        return 64 - Long.numberOfLeadingZeros(unsigned);
    }

    /** The number of octets that holds the unsigned number (at least 1). */
    static int octetsFor(long unsigned) {
        return Math.max(1, (bitsFor(unsigned) + 7) / 8);
    }

    /** Whether the value lies within the bounds: a range whose upper bound is below its lower one
     *  as signed numbers holds unsigned numbers (an INTEGER held as unsigned long). */
    static boolean within(long value, long lb, long ub) {
        if (lb <= ub) return value >= lb && value <= ub;
        return Long.compareUnsigned(value, lb) >= 0 && Long.compareUnsigned(value, ub) <= 0;
    }

    public int encodeConstrainedWholeNumber(long value, long lb, long ub, OutputBitStream sink) throws EncoderException {
        if (!within(value, lb, ub)) throw new EncoderException("the value " + value + " lies outside " + lb + ".." + ub);
        return writeOffset(value - lb, ub - lb, sink);
    }

    /** The offset from the lower bound of a range of `span`+1 values (both unsigned). */
    private int writeOffset(long offset, long span, OutputBitStream sink) {
        long start = sink.bitCount();
        mNumberLengthEncoded = false;
        if (span == 0) {
            mNumberWidth = 0;
        } else if (!mAligned || Long.compareUnsigned(span, 255) < 0) {
            mNumberWidth = bitsFor(span);
            sink.writeBits(offset, mNumberWidth);
        } else if (span == 255) {
            sink.writePaddingBits();
            mNumberWidth = 8;
            sink.writeBits(offset, 8);
        } else if (Long.compareUnsigned(span, 65535) <= 0) {
            sink.writePaddingBits();
            mNumberWidth = 16;
            sink.writeBits(offset, 16);
        } else {
            // the indefinite-length case: a count of octets from 1 to what the range needs, then the octets
            int octets = octetsFor(offset);
            sink.writeBits(octets - 1, bitsFor(octetsFor(span) - 1));
            sink.writePaddingBits();
            mNumberWidth = octets * 8;
            mNumberLengthEncoded = true;
            sink.writeBits(offset, octets * 8);
        }
        return (int) (sink.bitCount() - start);
    }

    /** Reads the offset of a range of `span`+1 values; it may exceed the span when the field does. */
    private long readOffset(long span, InputBitStream source) throws DecoderException {
        if (span == 0) return 0;
        if (!mAligned || Long.compareUnsigned(span, 255) < 0) return source.readBits(bitsFor(span));
        if (span == 255) {
            source.skipPaddingBits();
            return source.readBits(8);
        }
        if (Long.compareUnsigned(span, 65535) <= 0) {
            source.skipPaddingBits();
            return source.readBits(16);
        }
        int octets = (int) source.readBits(bitsFor(octetsFor(span) - 1)) + 1;
        if (octets > octetsFor(span))
            throw new DecoderException("a constrained whole number of " + octets + " octets where its range needs " + octetsFor(span));
        source.skipPaddingBits();
        return source.readBits(octets * 8);
    }

    /** The number read, which may lie beyond ub when the bits say so (the caller checks the range). */
    public long decodeConstrainedWholeNumber(InputBitStream source, long lb, long ub) throws DecoderException {
        long span = ub - lb;
        long offset = readOffset(span, source);
        long value = lb + offset;
        if (Long.compareUnsigned(offset, span) > 0) {
            BigInteger exact = BigInteger.valueOf(lb).add(unsigned(offset));
            if (lb <= ub && exact.bitLength() > 63)
                throw new DecoderException("the constrained whole number " + exact + " lies outside " + lb + ".." + ub);
        }
        return value;
    }

    /** As decodeConstrainedWholeNumber for an INTEGER held as unsigned long (unsigned bounds). */
    public long decodeConstrainedWholeNumberU(InputBitStream source, long lb, long ub) throws DecoderException {
        long span = ub - lb;
        long offset = readOffset(span, source);
        if (Long.compareUnsigned(offset, span) > 0)
            throw new DecoderException("the constrained whole number lies outside its range (offset " + Long.toUnsignedString(offset) + ")");
        return lb + offset;
    }

    // ---- semi-constrained and unconstrained whole numbers (X.691 11.7, 11.8) ----

    /** A semi-constrained number (value - lb in the fewest octets); the value may be an unsigned
     *  long above 2^63 when lb is not negative. */
    public int encodeSemiconstrainedWholeNumber(long value, long lb, OutputBitStream sink) throws EncoderException {
        boolean unsignedAbove = lb >= 0 && value < 0;
        if (value < lb && !unsignedAbove) throw new EncoderException("the value " + value + " lies below " + lb);
        long offset = value - lb;
        return writeCountedOctets(offset, octetsFor(offset), sink);
    }

    private int writeCountedOctets(long bits, int octets, OutputBitStream sink) throws EncoderException {
        long start = sink.bitCount();
        encodeLengthDeterminant(octets, sink);
        mNumberWidth = octets * 8;
        mNumberLengthEncoded = true;
        sink.writeBits(bits, octets * 8);
        return (int) (sink.bitCount() - start);
    }

    /** The octets of a counted number (1-8 of them, leading zero octets beyond 8 allowed). */
    private long readCountedOctets(InputBitStream source, String what) throws DecoderException {
        int octets = decodeLengthDeterminant(source, -1);
        if (mMoreFragments || octets == 0) throw new DecoderException(what + " of " + octets + " octets");
        long value = 0;
        for (int i = 0; i < octets; ++i) {
            int octet = source.read();
            if (i < octets - 8) {
                if (octet != 0) throw new DecoderException(what + " of " + octets + " octets is too large for a long");
                continue;
            }
            value = (value << 8) | octet;
        }
        return value;
    }

    public long decodeSemiconstrainedWholeNumber(InputBitStream source, long lb) throws DecoderException {
        long offset = readCountedOctets(source, "a semi-constrained whole number");
        long value = lb + offset;
        if (offset < 0 || value < lb) throw new DecoderException("the semi-constrained whole number is too large for a long");
        return value;
    }

    /** As decodeSemiconstrainedWholeNumber for an INTEGER held as unsigned long. */
    public long decodeSemiconstrainedWholeNumberU(InputBitStream source, long lb) throws DecoderException {
        long offset = readCountedOctets(source, "a semi-constrained whole number");
        long value = lb + offset;
        if (Long.compareUnsigned(value, lb) < 0) throw new DecoderException("the semi-constrained whole number is too large for 64 bits");
        return value;
    }

    /** A two's-complement number in the fewest octets with a length determinant. */
    public int encodeUnconstrainedWholeNumber(long value, OutputBitStream sink) throws EncoderException {
        int bits = 65 - Long.numberOfLeadingZeros(value < 0 ? ~value : value);
        return writeCountedOctets(value, (bits + 7) / 8, sink);
    }

    public long decodeUnconstrainedWholeNumber(InputBitStream source) throws DecoderException {
        int octets = decodeLengthDeterminant(source, -1);
        if (mMoreFragments || octets == 0 || octets > 8)
            throw new DecoderException("an unconstrained whole number of " + octets + " octets does not fit a long");
        long value = source.readBits(octets * 8);
        int shift = 64 - octets * 8;
        return shift == 0 ? value : (value << shift) >> shift;
    }

    // ---- normally small numbers and lengths (X.691 11.6, 11.9.3.4) ----

    public int encodeNormallySmallNumber(long value, OutputBitStream sink) throws EncoderException {
        if (value < 0) throw new EncoderException("a normally small number cannot be negative: " + value);
        if (value <= 63) {
            sink.writeBit(false);
            sink.writeBits(value, 6);
            mNumberWidth = 6;
            mNumberLengthEncoded = false;
            return 7;
        }
        sink.writeBit(true);
        return 1 + encodeSemiconstrainedWholeNumber(value, 0, sink);
    }

    public long decodeNormallySmallNumber(InputBitStream source) throws DecoderException {
        if (!source.readBit()) return source.readBits(6);
        long value = decodeSemiconstrainedWholeNumber(source, 0);
        return value;
    }

    /** The number of an extension alternative of a CHOICE or of an extension enumerator: the
     *  normally small number read plus `first`, the number of the first one. A number beyond what
     *  an int holds names one beyond the known ones all the same (it is never cut down to a known
     *  one): it comes back as Integer.MAX_VALUE, unless it is to be kept with its number for
     *  relaying, which cannot then be done, and it is refused. */
    public int decodeExtensionIndex(InputBitStream source, int first, boolean kept, boolean enumerated) throws DecoderException {
        long n = decodeNormallySmallNumber(source);
        if (n >= 0 && n <= Integer.MAX_VALUE - first) return (int) n + first;
        if (kept)
            throw new DecoderException(enumerated ? com.vyr.util.ExceptionDescriptor._not_enumerated
                    : com.vyr.util.ExceptionDescriptor._bad_choice, null, "extension index " + Long.toUnsignedString(n));
        return Integer.MAX_VALUE;
    }

    /** The length of an extension bitmap (1 or more); a length of 16K or more starts fragments. */
    public int encodeNormallySmallLength(int length, OutputBitStream sink) throws EncoderException {
        if (length < 1) throw new EncoderException("a normally small length must be at least 1: " + length);
        if (length <= 64) {
            sink.writeBit(false);
            sink.writeBits(length - 1, 6);
            mMoreFragments = false;
            return 7;
        }
        sink.writeBit(true);
        return 1 + encodeLengthDeterminant(length, sink);
    }

    public int decodeNormallySmallLength(InputBitStream source) throws DecoderException {
        if (!source.readBit()) {
            mMoreFragments = false;
            return (int) source.readBits(6) + 1;
        }
        int length = decodeLengthDeterminant(source, -1);
        if (length == 0) throw new DecoderException("a normally small length of 0");
        return length;
    }

    // ---- length determinants (X.691 11.9) ----

    /** Whether the last length determinant began a fragment (more fragments follow it). */
    public boolean moreFragments() {
        return mMoreFragments;
    }

    /** The unit count of the fragment that the last length determinant began. */
    public int fragmentLength() {
        return mFragmentLength;
    }

    /** The general form: below 16K the count, else a fragment of 16K, 32K, 48K or 64K units. */
    public int encodeLengthDeterminant(int length, OutputBitStream sink) throws EncoderException {
        if (length < 0) throw new EncoderException("a negative length: " + length);
        long start = sink.bitCount();
        alignOutput(sink);
        if (length <= 127) {
            sink.writeBits(length, 8);
            mMoreFragments = false;
        } else if (length < FRAGMENT_UNIT) {
            sink.writeBits(0x8000 | length, 16);
            mMoreFragments = false;
        } else {
            int units = Math.min(length / FRAGMENT_UNIT, 4);
            sink.writeBits(0xC0 | units, 8);
            mMoreFragments = true;
            mFragmentLength = units * FRAGMENT_UNIT;
        }
        return (int) (sink.bitCount() - start);
    }

    /** A length with bounds: none when lb == ub below 64K, a constrained number below 64K, else
     *  the general form (ub < 0: no upper bound). */
    public int encodeLengthDeterminant(int length, int lb, int ub, OutputBitStream sink) throws EncoderException {
        if (ub < 0) return encodeLengthDeterminant(length, sink);
        if (length < lb || length > ub) throw new EncoderException("the length " + length + " lies outside " + lb + ".." + ub);
        if (ub >= 65536) return encodeLengthDeterminant(length, sink);
        mMoreFragments = false;
        return writeOffset(length - lb, (long) ub - lb, sink);
    }

    /** The general form; `previous` is the unit count of the fragment read before (-1 or 0: none known).
     *  A fragment of fewer than 64K units is the one before the remainder: a second fragment after
     *  it is refused unless relaxed decoding is on. */
    public int decodeLengthDeterminant(InputBitStream source, int previous) throws DecoderException {
        alignInput(source);
        int first = source.read();
        mMoreFragments = false;
        if ((first & 0x80) == 0) return first;
        if ((first & 0x40) == 0) return ((first & 0x3F) << 8) | source.read();
        int units = first & 0x3F;
        if (units < 1 || units > 4)
            throw new DecoderException("a fragment of " + units + " times 16K units (1 to 4 are allowed)");
        if (previous > 0 && previous < 4 * FRAGMENT_UNIT && !mRelaxed)
            throw new DecoderException("a fragment of " + units * FRAGMENT_UNIT + " units follows one of " + previous + " units");
        mMoreFragments = true;
        mFragmentLength = units * FRAGMENT_UNIT;
        return mFragmentLength;
    }

    /** A length with bounds (ub < 0: no upper bound); a constrained length may exceed ub when its
     *  bits say so (the caller checks). */
    public int decodeLengthDeterminant(InputBitStream source, int lb, int ub) throws DecoderException {
        if (ub < 0 || ub >= 65536) return decodeLengthDeterminant(source, -1);
        mMoreFragments = false;
        return (int) (lb + readOffset((long) ub - lb, source));
    }

    // ---- whole numbers over BigInteger ----

    private static BigInteger unsigned(long value) {
        BigInteger big = BigInteger.valueOf(value);
        return value < 0 ? big.add(TWO_64) : big;
    }

    public int encodeConstrainedHugeWholeNumber(BigInteger value, BigInteger lb, BigInteger ub, OutputBitStream sink)
            throws EncoderException {
        if (value.compareTo(lb) < 0 || value.compareTo(ub) > 0)
            throw new EncoderException("the value " + value + " lies outside " + lb + ".." + ub);
        BigInteger span = ub.subtract(lb);
        BigInteger offset = value.subtract(lb);
        if (span.bitLength() <= 64) return writeOffset(offset.longValue(), span.longValue(), sink);
        long start = sink.bitCount();
        int octets = Math.max(1, (offset.bitLength() + 7) / 8);
        int most = (span.bitLength() + 7) / 8;
        if (mAligned) {
            sink.writeBits(octets - 1, bitsFor(most - 1));
            sink.writePaddingBits();
            writeMagnitude(offset, octets, sink);
        } else {
            int bits = span.bitLength();
            for (int i = bits - 1; i >= 0; --i)
                sink.writeBit(offset.testBit(i));
        }
        mNumberWidth = mAligned ? octets * 8 : span.bitLength();
        mNumberLengthEncoded = mAligned;
        return (int) (sink.bitCount() - start);
    }

    public BigInteger decodeConstrainedHugeWholeNumber(InputBitStream source, BigInteger lb, BigInteger ub) throws DecoderException {
        BigInteger span = ub.subtract(lb);
        if (span.bitLength() <= 64) {
            long offset = readOffset(span.longValue(), source);
            return lb.add(unsigned(offset));
        }
        BigInteger offset = BigInteger.ZERO;
        if (mAligned) {
            int most = (span.bitLength() + 7) / 8;
            int octets = (int) source.readBits(bitsFor(most - 1)) + 1;
            if (octets > most) throw new DecoderException("a constrained whole number of " + octets + " octets where its range needs " + most);
            source.skipPaddingBits();
            offset = new BigInteger(1, source.readOctets(octets));
        } else {
            for (int i = 0; i < span.bitLength(); ++i)
                offset = source.readBit() ? offset.shiftLeft(1).setBit(0) : offset.shiftLeft(1);
        }
        return lb.add(offset);
    }

    public int encodeSemiconstrainedHugeWholeNumber(BigInteger value, BigInteger lb, OutputBitStream sink) throws EncoderException {
        if (value.compareTo(lb) < 0) throw new EncoderException("the value " + value + " lies below " + lb);
        BigInteger offset = value.subtract(lb);
        int octets = Math.max(1, (offset.bitLength() + 7) / 8);
        return writeHugeCounted(offset, octets, sink);
    }

    public BigInteger decodeSemiconstrainedHugeWholeNumber(InputBitStream source, BigInteger lb) throws DecoderException {
        return lb.add(new BigInteger(1, readHugeCounted(source, "a semi-constrained whole number")));
    }

    public int encodeUnconstrainedHugeWholeNumber(BigInteger value, OutputBitStream sink) throws EncoderException {
        byte[] octets = value.toByteArray(); // two's complement, fewest octets
        long start = sink.bitCount();
        encodeOctetsFragmented(octets, sink);
        mNumberWidth = octets.length * 8;
        mNumberLengthEncoded = true;
        return (int) (sink.bitCount() - start);
    }

    public BigInteger decodeUnconstrainedHugeWholeNumber(InputBitStream source) throws DecoderException {
        return new BigInteger(readHugeCounted(source, "an unconstrained whole number"));
    }

    private int writeHugeCounted(BigInteger magnitude, int octets, OutputBitStream sink) throws EncoderException {
        byte[] bytes = new byte[octets];
        byte[] all = magnitude.toByteArray();
        int copy = Math.min(all.length, octets);
        System.arraycopy(all, all.length - copy, bytes, octets - copy, copy);
        long start = sink.bitCount();
        encodeOctetsFragmented(bytes, sink);
        mNumberWidth = octets * 8;
        mNumberLengthEncoded = true;
        return (int) (sink.bitCount() - start);
    }

    private static void writeMagnitude(BigInteger magnitude, int octets, OutputBitStream sink) {
        for (int i = octets * 8 - 1; i >= 0; --i)
            sink.writeBit(magnitude.testBit(i));
    }

    private byte[] readHugeCounted(InputBitStream source, String what) throws DecoderException {
        byte[] octets = decodeOctetsFragmented(source);
        if (octets.length == 0) throw new DecoderException(what + " of 0 octets");
        return octets;
    }

    // ---- fragmented contents (X.691 11.9.3.8) ----

    /** Writes `count` units of a field whose length is a general length determinant. */
    interface UnitWriter {
        void write(int from, int count, OutputBitStream sink) throws EncoderException;
    }

    /** Reads `count` units of a field whose length is a general length determinant. */
    interface UnitReader {
        void read(int count, InputBitStream source) throws DecoderException;
    }

    /** A length determinant (or one per fragment) and the units of each. */
    int encodeFragmented(int count, UnitWriter units, OutputBitStream sink) throws EncoderException {
        long start = sink.bitCount();
        int done = 0;
        while (true) {
            encodeLengthDeterminant(count - done, sink);
            boolean more = mMoreFragments;
            int length = more ? mFragmentLength : count - done;
            units.write(done, length, sink);
            done += length;
            if (!more) break;
        }
        mMoreFragments = false;
        return (int) (sink.bitCount() - start);
    }

    /** Reads fragments until one that is not a full fragment; returns the total unit count. The
     *  total may not exceed `most` (-1: no limit beyond what an int holds). */
    int decodeFragmented(InputBitStream source, int most, UnitReader units) throws DecoderException {
        long total = 0;
        int previous = -1;
        while (true) {
            int length = decodeLengthDeterminant(source, previous);
            previous = length;
            boolean more = mMoreFragments;
            total += length;
            if (total > Integer.MAX_VALUE || (most >= 0 && total > most))
                throw new DecoderException("the fragments add up to " + total + " units, more than the " + (most >= 0 ? most : Integer.MAX_VALUE) + " allowed");
            units.read(length, source);
            if (!more) break;
        }
        mMoreFragments = false;
        return (int) total;
    }

    /** A field of `count` units under a size constraint lb..ub (ub < 0: none; lb < 0: 0): nothing
     *  for SIZE(0), no length for a fixed size below 64K (the units padded first when fixedAlign),
     *  a constrained length below 64K, else general lengths with fragments. Under ALIGNED the
     *  units after a length are padded first when lengthAlign (an empty field is never padded). */
    int encodeSized(int count, long lb, long ub, boolean fixedAlign, boolean lengthAlign, UnitWriter units,
                    OutputBitStream sink) throws EncoderException {
        if (lb < 0) lb = 0;
        long start = sink.bitCount();
        if (count < lb || (ub >= 0 && count > ub))
            throw new EncoderException("the size " + count + " lies outside " + lb + ".." + (ub < 0 ? "MAX" : String.valueOf(ub)));
        if (ub == 0) return 0;
        if (lb == ub && ub < 65536) {
            if (fixedAlign && count > 0) alignOutput(sink);
            units.write(0, count, sink);
            return (int) (sink.bitCount() - start);
        }
        if (ub >= 0 && ub < 65536) {
            encodeLengthDeterminant(count, (int) lb, (int) ub, sink);
            if (lengthAlign && count > 0) alignOutput(sink);
            units.write(0, count, sink);
            return (int) (sink.bitCount() - start);
        }
        return encodeFragmented(count, units, sink);
    }

    /** Reads a field written by encodeSized; returns its unit count, refused outside lb..ub. */
    int decodeSized(InputBitStream source, long lb, long ub, boolean fixedAlign, boolean lengthAlign, UnitReader units)
            throws DecoderException {
        if (lb < 0) lb = 0;
        if (ub == 0) return 0;
        if (lb == ub && ub < 65536) {
            if (fixedAlign && lb > 0) alignInput(source);
            units.read((int) lb, source);
            return (int) lb;
        }
        if (ub >= 0 && ub < 65536) {
            int count = decodeLengthDeterminant(source, (int) lb, (int) ub);
            if (count > ub) throw new DecoderException("the size " + count + " lies outside " + lb + ".." + ub);
            if (lengthAlign && count > 0) alignInput(source);
            units.read(count, source);
            return count;
        }
        int most = ub < 0 || ub > Integer.MAX_VALUE ? -1 : (int) ub;
        int count = decodeFragmented(source, most, units);
        if (count < lb) throw new DecoderException("the size " + count + " lies below " + lb);
        return count;
    }

    /** Octets with a general length (fragmented from 16K octets on). */
    int encodeOctetsFragmented(byte[] octets, OutputBitStream sink) throws EncoderException {
        return encodeFragmented(octets.length, (from, count, out) -> out.writeOctets(octets, from, count), sink);
    }

    byte[] decodeOctetsFragmented(InputBitStream source) throws DecoderException {
        java.io.ByteArrayOutputStream all = new java.io.ByteArrayOutputStream();
        decodeFragmented(source, -1, (count, in) -> all.write(in.readOctets(count), 0, count));
        return all.toByteArray();
    }

    // ---- presence bits ----

    /** Writes a presence bit of a preamble, counted for the trace. */
    public void savePresence(boolean present, OutputBitStream sink, boolean debug) {
        sink.writeBit(present);
        if (debug) ++mPresenceBits;
    }

    public boolean loadPresence(InputBitStream source, boolean debug) throws DecoderException {
        boolean present = source.readBit();
        if (debug) ++mPresenceBits;
        return present;
    }

    public void beginTracePresence() {
        mPresenceBits = 0;
    }

    /** The number of presence bits since beginTracePresence. */
    public int endTracePresence() {
        int bits = mPresenceBits;
        mPresenceBits = 0;
        return bits;
    }

    // ---- nested and aside streams ----

    /** A stream whose writes become, at each completeWrappedEncoding, one open type in `parent`. */
    public OutputBitStream createNestedStream(OutputBitStream parent) {
        return new NestedOutput(parent);
    }

    /** A stream that reads, from its first read to completeWrappedEncoding, one open type of `parent`. */
    public InputBitStream createNestedStream(InputBitStream parent) throws DecoderException {
        if (mNesting >= MAX_NESTING) throw new DecoderException("open types nest deeper than " + MAX_NESTING + " levels");
        return new NestedInput(parent, this);
    }

    /** Ends one wrapped value: its complete encoding goes to the parent as an open type (length and
     *  octets). Returns the bits that the parent received beyond those written to the nested stream,
     *  so that a caller that already counted the value's bits ends with the bits written to the parent. */
    public int completeWrappedEncoding(OutputBitStream sink) throws EncoderException {
        if (!(sink instanceof NestedOutput)) throw new EncoderException("completeWrappedEncoding wants a stream of createNestedStream");
        return ((NestedOutput) sink).complete(this);
    }

    /** Ends one wrapped value being read: the octets of its open type that it left unread are skipped. */
    public void completeWrappedEncoding(InputBitStream source) throws DecoderException {
        if (!(source instanceof NestedInput)) throw new DecoderException("completeWrappedEncoding wants a stream of createNestedStream");
        ((NestedInput) source).complete();
    }

    void enterNesting() throws DecoderException {
        if (++mNesting > MAX_NESTING) {
            --mNesting;
            throw new DecoderException("open types nest deeper than " + MAX_NESTING + " levels");
        }
    }

    void leaveNesting() {
        if (mNesting > 0) --mNesting;
    }

    /** A stream of its own for a contained value (its octets are taken with saveAsByteArray). */
    public OutputBitStream createAsideOutput() {
        return new OutputBitStream();
    }

    public InputBitStream createAsideInput(byte[] octets) throws DecoderException {
        if (octets == null) throw new DecoderException("no octets hold the contained value");
        return new InputBitStream(octets);
    }

    /** The first `bits` bits of the octets (a BIT STRING that holds an encoding). */
    public InputBitStream createAsideInput(byte[] octets, int bits) throws DecoderException {
        if (octets == null) throw new DecoderException("no octets hold the contained value");
        if (bits < 0 || bits > octets.length * 8L)
            throw new DecoderException(bits + " bits do not fit in " + octets.length + " octets");
        return new InputBitStream(octets, bits);
    }

    /** Makes the encoding a complete one: padded to whole octets, and one zero octet when empty. */
    public int completeOuterLevelEncoding(OutputBitStream sink) {
        if (sink.bitCount() == 0) {
            sink.write(0);
            return 8;
        }
        return sink.writePaddingBits();
    }

    /** Skips the padding that ends a complete encoding. */
    public void completeOuterLevelEncoding(InputBitStream source) {
        source.skipPaddingBits();
    }

    // ---- tracing ----

    /** Where trace records go (null: nowhere). */
    public void setTraceSink(Appendable trace) {
        mTrace = trace;
    }

    public void setTraceLimit(int limit) {
        mTraceLimit = limit;
    }

    /** How many units of a value a trace record shows at most. */
    public int traceLimit() {
        return mTraceLimit;
    }

    /** The value bits of the last whole number written. */
    public int numberWidth() {
        return mNumberWidth;
    }

    /** Whether the last whole number written had a length in front. */
    public boolean numberLengthEncoded() {
        return mNumberLengthEncoded;
    }

    public void beginDebug() {
        ++mDebugDepth;
    }

    public void endDebug() {
        if (mDebugDepth > 0) --mDebugDepth;
    }

    /** Writes one trace record on its own line, indented by the depth of the debugged values. */
    public void trace(Object record) {
        if (mTrace == null || record == null) return;
        try {
            for (int i = 0; i < mDebugDepth; ++i)
                mTrace.append("  ");
            mTrace.append(record.toString()).append('\n');
        } catch (java.io.IOException e) {
            mTrace = null; // a trace that cannot be written is dropped, the coding goes on
        }
    }
}
