// The BER decoders of javart against encodings worked out from X.690: identifiers and
// lengths (low and high tag numbers, short, long and indefinite lengths), the contents of
// every simple kind, constructed strings, REAL in every base and decimal form, relayed
// values kept as received, end-of-contents octets, and bad input, which must end in a
// DecoderException and never in another exception.
import com.vyr.asn1.MixedReal;
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.Real;
import com.vyr.asn1.UTCTime;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.BerReal;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;

public class BerDecodingTest {
    interface Reader {
        Object read(BerCoder coder, DecoderInput source) throws Exception;
    }

    public static void main(String[] args) throws Exception {
        tagsAndLengths();
        simpleKinds();
        constructedStrings();
        strings();
        reals();
        relayedValues();
        badInput();
        descriptors();
        Check.done("BerDecodingTest");
    }

    /** The faults that generated decoders name by their descriptors carry them. */
    static void descriptors() {
        Object[][] rows = {
            // a primitive OCTET STRING with an indefinite length (X.690 8.1.3.2 a)
            {"04 80", null, ExceptionDescriptor._inval_enc, "a primitive value of indefinite length"},
            // an end-of-contents whose length octet is not 00 (X.690 8.1.5)
            {"00 01 00", null, ExceptionDescriptor._non_std_eoc, "an end-of-contents with a length"},
            {"04 05 41", null, ExceptionDescriptor._inconsis_len, "a length past the end of the input"},
            {"24 04 04 00 00 00", (Reader) (c, s) -> c.decodeOctetString(s), ExceptionDescriptor._non_std_eoc,
                "an end-of-contents inside a definite length"},
            {"24 03 04 02 41 42", (Reader) (c, s) -> c.decodeOctetString(s), ExceptionDescriptor._inconsis_len,
                "a segment past its constructed string"},
            {"23 08 03 02 04 A0 03 02 00 B0", (Reader) (c, s) -> c.decodeBitString(s),
                ExceptionDescriptor._bit_str_comp, "unused bits in a segment but the last"},
            // INTEGER and ENUMERATED contents whose first 9 bits are all equal (X.690 8.3.2):
            // the first octet only repeats the sign, under every rule.
            {"02 02 00 02", (Reader) (c, s) -> s.decodeLong(), ExceptionDescriptor._inval_enc, "2 in two octets"},
            {"02 02 FF 80", (Reader) (c, s) -> s.decodeLong(), ExceptionDescriptor._inval_enc, "-128 in two octets"},
            {"02 09 00 7F FF FF FF FF FF FF FF", (Reader) (c, s) -> s.decodeLong(), ExceptionDescriptor._inval_enc,
                "2^63-1 in nine octets"},
            {"02 03 00 00 80", (Reader) (c, s) -> s.decodeInt(), ExceptionDescriptor._inval_enc, "128 in three octets"},
            {"0A 02 00 05", (Reader) (c, s) -> s.decodeInt(), ExceptionDescriptor._inval_enc,
                "the ENUMERATED 5 in two octets"},
            {"02 03 00 00 FF", (Reader) (c, s) -> s.decodeUnsignedLong(), ExceptionDescriptor._inval_enc,
                "the unsigned 255 in three octets"},
            {"02 0A FF FF 00 00 00 00 00 00 00 00", (Reader) (c, s) -> s.decodeHugeInteger(),
                ExceptionDescriptor._inval_enc, "-2^64 in ten octets"},
        };
        try {
            DecoderInput source = input("30 04 02 02 00 02");
            source.decodeTagLength();
            source.decodeTagLength();
            source.decodeInt();
            Check.fail("2 in two octets inside a SEQUENCE: nothing was thrown");
        } catch (DecoderException e) {
            Check.equal("E0001: invalid encoding: the INTEGER or ENUMERATED value at position 4 is needlessly long"
                    + " (its first 9 bits are all 0)", e.getMessage(), "the message of a needless leading octet");
        }
        for (Object[] row : rows) {
            Reader reader = (Reader) row[1];
            ExceptionDescriptor expected = (ExceptionDescriptor) row[2];
            String what = (String) row[3];
            try {
                DecoderInput source = input((String) row[0]);
                source.decodeTagLength();
                if (reader != null) reader.read(new BerCoder(), source);
                Check.fail(what + ": nothing was thrown");
            } catch (DecoderException e) {
                if (e.getDescriptor() != expected)
                    Check.fail(what + ": the descriptor is " + e.getDescriptor() + ", not " + expected);
            } catch (Exception e) {
                Check.fail(what + ": " + e);
            }
        }
    }

    static DecoderInput input(String hex) {
        String[] parts = hex.trim().isEmpty() ? new String[0] : hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return new DecoderInputByteBuffer(bytes);
    }

    /** Reads the identifier and length, then the reader's contents; checks what comes and that all was read. */
    static void expect(String octets, Object expected, Reader reader, String what) throws Exception {
        DecoderInput source = input(octets);
        source.decodeTagLength();
        Object value = reader.read(new BerCoder(), source);
        if (value instanceof byte[]) value = hex((byte[]) value);
        if (value instanceof int[]) value = java.util.Arrays.toString((int[]) value);
        if (value instanceof long[]) value = java.util.Arrays.toString((long[]) value);
        Check.equal(expected, value, what);
        Check.equal(octets.trim().split("\\s+").length, source.position(), what + ": every octet read");
    }

    /** The identifier and length and then the reader must end in a DecoderException. */
    static void refused(String octets, Reader reader, String what) {
        Check.fails(DecoderException.class, () -> {
            DecoderInput source = input(octets);
            source.decodeTagLength();
            reader.read(new BerCoder(), source);
        }, what);
    }

    static void tagsAndLengths() throws Exception {
        // octets, identifier value, first identifier octet, length
        Object[][] rows = {{"02 01 05", 0x02, 0x02, 1}, {"30 80", 0x30, 0x30, -1}, {"BF 1F 00", 0xBF1F, 0xBF, 0},
                {"BF 81 48 00", 0xBF8148, 0xBF, 0}, {"5F 1F 00", 0x5F1F, 0x5F, 0}, {"9F 20 00", 0x9F20, 0x9F, 0},
                {"00 00", 0, 0, 0}, {"04 81 80" + " 00".repeat(128), 0x04, 0x04, 128},
                {"04 82 01 00" + " 00".repeat(256), 0x04, 0x04, 256},
                {"04 82 00 03 41 42 43", 0x04, 0x04, 3}}; // BER lets the long form have leading zeros
        for (Object[] row : rows) {
            DecoderInput source = input((String) row[0]);
            int tag = source.decodeTagLength();
            String what = "identifier and length of " + ((String) row[0]).substring(0, Math.min(12, ((String) row[0]).length()));
            Check.equal(row[1], tag, what + ": identifier");
            Check.equal(row[2], source.mTagFirstOctet, what + ": first identifier octet");
            Check.equal(row[3], source.mLength, what + ": length");
        }
        Check.equal("[APPLICATION 31] constructed", new BerCoder().formatTag(0x7F1F), "tag text, application class");
        Check.equal("[200] constructed", new BerCoder().formatTag(0xBF8148), "tag text, context class");
        Check.equal("[UNIVERSAL 2] primitive", input("").formatTag(0x02), "tag text, universal class");
        Check.equal("[PRIVATE 3] primitive", input("").formatTag(0xC3), "tag text, private class");
        Check.equal("none (the contents end)", input("").formatTag(-1), "tag text at the end of a definite length");
    }

    static void simpleKinds() throws Exception {
        Object[][] longs = {{"02 01 00", 0L}, {"02 01 7F", 127L}, {"02 02 00 80", 128L}, {"02 01 80", -128L},
                {"02 02 FF 7F", -129L}, {"02 05 00 80 00 00 00", 2147483648L},
                {"02 08 7F FF FF FF FF FF FF FF", Long.MAX_VALUE}, {"02 08 80 00 00 00 00 00 00 00", Long.MIN_VALUE},
                {"02 02 00 FF", 255L}, {"02 02 FF 00", -256L}};
        for (Object[] row : longs)
            expect((String) row[0], row[1], (c, s) -> s.decodeLong(), "INTEGER " + row[1]);
        expect("02 04 80 00 00 00", Integer.MIN_VALUE, (c, s) -> s.decodeInt(), "the smallest int");
        expect("02 09 00 FF FF FF FF FF FF FF FF", -1L, (c, s) -> s.decodeUnsignedLong(), "unsigned 2^64-1 in 64 bits");
        expect("02 09 01 00 00 00 00 00 00 00 00", "18446744073709551616", (c, s) -> s.decodeHugeInteger().toString(),
                "an INTEGER of 2^64");
        expect("01 01 FF", true, (c, s) -> s.decodeBoolean(), "TRUE");
        expect("01 01 01", true, (c, s) -> s.decodeBoolean(), "any octet but 0 is TRUE in BER");
        expect("01 01 00", false, (c, s) -> s.decodeBoolean(), "FALSE");
        expect("05 00", "null", (c, s) -> { s.checkNull(); return "null"; }, "NULL");
        expect("03 02 04 A0", "A0 unused 4", (c, s) -> hex(c.decodeBitString(s)) + " unused " + c.getUnused(),
                "BIT STRING '1010'B");
        expect("03 01 00", " unused 0", (c, s) -> hex(c.decodeBitString(s)) + " unused " + c.getUnused(),
                "an empty BIT STRING");
        expect("04 03 01 02 03", "01 02 03", (c, s) -> c.decodeOctetString(s), "OCTET STRING");
        expect("06 06 2A 86 48 86 F7 0D", "[1, 2, 840, 113549]",
                (c, s) -> new ObjectIdentifier(c.decodeObjectIdentifier(s)).getArcs(), "OID 1.2.840.113549");
        expect("06 03 88 37 03", "[2, 999, 3]", (c, s) -> new ObjectIdentifier(c.decodeObjectIdentifier(s)).getArcs(),
                "OID 2.999.3");
        expect("0D 04 C2 7B 03 02", "C2 7B 03 02", (c, s) -> c.decodeObjectIdentifier(s), "RELATIVE-OID contents");
    }

    static void constructedStrings() throws Exception {
        // X.690's example of '0A3B5F291CD'H in constructed form, indefinite and definite
        expect("23 80 03 03 00 0A 3B 03 05 04 5F 29 1C D0 00 00", "0A 3B 5F 29 1C D0 unused 4",
                (c, s) -> hex(c.decodeBitString(s)) + " unused " + c.getUnused(), "constructed BIT STRING, indefinite");
        expect("23 0C 03 03 00 0A 3B 03 05 04 5F 29 1C D0", "0A 3B 5F 29 1C D0 unused 4",
                (c, s) -> hex(c.decodeBitString(s)) + " unused " + c.getUnused(), "constructed BIT STRING, definite");
        expect("24 80 04 02 41 42 04 01 43 00 00", "41 42 43", (c, s) -> c.decodeOctetString(s),
                "constructed OCTET STRING, indefinite");
        expect("24 0A 24 04 04 02 41 42 04 02 43 44", "41 42 43 44", (c, s) -> c.decodeOctetString(s),
                "constructed OCTET STRING holding a constructed segment");
        expect("36 80 04 02 48 69 00 00", "Hi", (c, s) -> c.decodeChars(s), "constructed IA5String");
    }

    static void strings() throws Exception {
        expect("16 02 48 69", "Hi", (c, s) -> c.decodeChars(s), "IA5String");
        expect("1E 04 00 41 00 E9", "A\u00e9", (c, s) -> c.decode2ByteChars(s), "BMPString");
        expect("1C 08 00 00 00 41 00 01 F6 00", "[65, 128512]", (c, s) -> c.decode4ByteChars(s), "UniversalString");
        expect("0C 05 C3 A9 E2 82 AC", "\u00e9\u20ac", (c, s) -> c.decodeUTF8String16(s), "UTF8String");
        expect("0C 04 F0 9F 98 80", "[128512]", (c, s) -> c.decodeUTF8String32(s), "UTF8String beyond U+FFFF");
        expect("17 0D 39 31 30 35 30 36 32 33 34 35 34 30 5A", "910506234540Z", (c, s) -> {
            UTCTime time = new UTCTime();
            c.decodeTime(time, s);
            return time.stringValue();
        }, "UTCTime");
    }

    static void reals() throws Exception {
        Object[][] rows = {{"09 00", 0.0}, {"09 03 80 00 01", 1.0}, {"09 03 C0 FE 03", -0.75},
                {"09 03 80 00 04", 4.0},          // an even mantissa: not canonical, but BER
                {"09 03 90 01 03", 24.0},         // base 8: 3 * 8^1
                {"09 03 A4 FF 03", 0.375},        // base 16, scale factor 1: 3 * 2 * 16^-1
                {"09 04 83 01 02 05", 20.0},      // exponent length in its own octet: 5 * 2^2
                {"09 04 81 FB CE 01", Double.MIN_VALUE}, {"09 01 40", Double.POSITIVE_INFINITY},
                {"09 01 41", Double.NEGATIVE_INFINITY}, {"09 01 42", Double.NaN}, {"09 01 43", -0.0},
                {"09 06 01 20 20 2D 31 32", -12.0}, // NR1 with leading spaces
                {"09 04 02 33 2C 35", 3.5},       // NR2 with a comma
                {"09 08 03 31 32 35 2E 45 2D 31", 12.5}, {"09 06 03 31 2E 45 2B 30", 1.0}};
        for (Object[] row : rows)
            expect((String) row[0], row[1], (c, s) -> {
                Real value = new Real();
                BerReal.decode(c, value, s);
                return value.doubleValue();
            }, "REAL " + row[0]);
        expect("09 08 03 31 32 35 2E 45 2D 31", "125.E-1 12.5", (c, s) -> {
            MixedReal value = new MixedReal();
            BerReal.decode(c, value, s);
            return value.getDecimal() + " " + value.doubleValue();
        }, "a decimal REAL keeps its text in a MixedReal");
        String[] bad = {"09 01 44", "09 02 40 00", "09 03 B0 00 01", "09 02 81 00", "09 03 83 00 01", "09 04 81 7F FF 01",
                "09 04 01 31 2E 35", "09 04 02 31 45 35", "09 02 03 31", "09 03 04 31 32", "09 05 03 31 2E 45 2B",
                "09 0A 03 31 2E 45 39 39 39 39 39 39",
                // exponents whose first octet only repeats the sign: 1 and -1 in two octets,
                // and 2 in the form with its own length octet (which X.690 8.5.7.4 d forbids)
                "09 04 81 00 01 01", "09 04 81 FF FF 01", "09 05 83 02 00 02 01"};
        for (String octets : bad)
            refused(octets, (c, s) -> {
                BerReal.decode(c, new Real(), s);
                return null;
            }, "the REAL " + octets);
    }

    static void relayedValues() throws Exception {
        DecoderInput source = input("A3 80 02 01 05 00 00 04 00");
        int tag = source.decodeTagLength();
        Check.equal("A3 80 02 01 05 00 00", hex(source.decodeUnknownExtension(tag)), "an unknown extension of indefinite length");
        Check.equal(7, source.position(), "read up to its end-of-contents");
        source = input("81 82 00 01 FF");
        tag = source.decodeTagLength();
        Check.equal("81 82 00 01 FF", hex(source.decodeUnknownExtension(tag)), "a relayed value keeps its length octets");
        source = input("30 06 A0 80 05 00 00 00 02 01 07");
        Check.equal("30 06 A0 80 05 00 00 00", hex(source.decodeAnyOpenType()), "an open type read whole");
        // A deferred component under an implicit tag keeps its type's identifier in place of
        // the tag, the received form and length octets kept (X.690 8.14.3).
        Object[][] retagged = {
            {"85 01 05", 0x02, "02 01 05"},
            {"A1 80 01 01 FF 00 00", 0x10, "30 80 01 01 FF 00 00"},
            {"5F 1F 81 01 05", 0x02, "02 81 01 05"},
            {"85 01 05", 0x5F1F, "5F 1F 01 05"},
            {"9F 81 48 01 05", 0x9F8148, "9F 81 48 01 05"},
        };
        for (Object[] row : retagged) {
            DecoderInput in = input((String) row[0]);
            int read = in.decodeTagLength();
            Check.equal(row[2], hex(in.decodeRetagged((Integer) row[1])), "retagged " + row[0] + " (tag " + Integer.toHexString(read) + ")");
        }
        Check.fails(DecoderException.class, () -> {
            DecoderInput in = input("85 03 05");
            in.decodeTagLength();
            in.decodeRetagged(0x02);
        }, "a retagged value cut off");
        source = input("30 80 A1 80 00 00 00 00 05 00");
        source.decodeTagLength();
        new BerCoder().skipContents(source);
        Check.equal(8, source.position(), "skipping nested indefinite lengths");
        source = input("00 00 00 00");
        new BerCoder().consumeEOCs(source, 2);
        Check.equal(4, source.position(), "two end-of-contents");
        Check.fails(DecoderException.class, () -> new BerCoder().consumeEOCs(input("00 00 05 00"), 2),
                "an end-of-contents that is not one");
        Check.fails(DecoderException.class, () -> input("02 01 05").raiseTagMismatchException(0x02), "a tag mismatch");
        Check.fails(DecoderException.class, () -> input("").raiseUnknownFieldException(0x85), "an unknown field");
        Check.isTrue(new DerCoder() instanceof BerCoder, "the BER decoders take a DER coder");
    }

    static void badInput() {
        // identifiers and lengths
        String[] headers = {"", "02", "1F", "BF 80 01 00", "BF 81 81 81 01 00", "04 FF", "02 80", "04 85 01 00 00 00 00",
                "04 84 7F FF FF FF", "04 05 41", "00 01 00", "04 82 01"};
        for (String octets : headers)
            Check.fails(DecoderException.class, () -> input(octets).decodeTagLength(), "the header " + octets);
        refused("02 01", (c, s) -> s.decodeLong(), "a truncated INTEGER");
        refused("02 00", (c, s) -> s.decodeLong(), "an INTEGER without contents");
        refused("02 05 00 80 00 00 00", (c, s) -> s.decodeInt(), "2^31 does not fit an int");
        refused("02 09 00 FF FF FF FF FF FF FF FF", (c, s) -> s.decodeLong(), "2^64-1 does not fit a long");
        refused("02 01 FF", (c, s) -> s.decodeUnsignedLong(), "a negative unsigned value");
        refused("01 02 00 00", (c, s) -> s.decodeBoolean(), "a BOOLEAN of two octets");
        refused("05 01 00", (c, s) -> { s.checkNull(); return null; }, "a NULL with contents");
        refused("03 00", (c, s) -> c.decodeBitString(s), "a BIT STRING without its unused-bits octet");
        refused("03 02 08 00", (c, s) -> c.decodeBitString(s), "eight unused bits");
        refused("03 01 04", (c, s) -> c.decodeBitString(s), "unused bits in an empty BIT STRING");
        refused("23 08 03 02 04 A0 03 02 00 B0", (c, s) -> c.decodeBitString(s), "unused bits in a segment but the last");
        refused("24 03 02 01 05", (c, s) -> c.decodeOctetString(s), "a segment of another type");
        refused("24 04 04 00 00 00", (c, s) -> c.decodeOctetString(s), "an end-of-contents inside a definite length");
        refused("24 03 04 02 41 42", (c, s) -> c.decodeOctetString(s), "a segment past its constructed string");
        refused("24 80 04 01 41", (c, s) -> c.decodeOctetString(s), "an indefinite string without its end");
        refused("24 80" + " 24 80".repeat(70) + " 00 00".repeat(71), (c, s) -> c.decodeOctetString(s),
                "constructed strings nested too deeply");
        refused("06 02 2A 86", (c, s) -> c.decodeObjectIdentifier(s), "an OID ending inside a subidentifier");
        refused("06 02 80 01", (c, s) -> c.decodeObjectIdentifier(s), "a subidentifier starting with 0x80");
        refused("06 00", (c, s) -> c.decodeObjectIdentifier(s), "an OID without subidentifiers");
        refused("06 0A 81 81 81 81 81 81 81 81 81 01", (c, s) -> c.decodeObjectIdentifier(s), "a subidentifier of 64 bits");
        refused("1E 03 00 41 00", (c, s) -> c.decode2ByteChars(s), "a BMPString of an odd number of octets");
        refused("1E 02 D8 00", (c, s) -> c.decode2ByteChars(s), "a BMPString holding a surrogate");
        refused("1C 04 00 11 00 00", (c, s) -> c.decode4ByteChars(s), "a UniversalString beyond U+10FFFF");
        refused("0C 02 C3 28", (c, s) -> c.decodeUTF8String16(s), "octets that are not UTF-8");
        refused("0C 04 F0 9F 98 80", (c, s) -> c.decodeUTF8String16(s), "a 16-bit UTF8String beyond U+FFFF");
        refused("17 02 41 42", (c, s) -> { c.decodeTime(new UTCTime(), s); return null; }, "a time of letters");
        refused("30 80" + " 30 80".repeat(70) + " 00 00".repeat(71), (c, s) -> { s.skipContents(); return null; },
                "indefinite lengths nested too deeply");
        refused("A3 80 02 01 05", (c, s) -> s.decodeUnknownExtension(0xA3), "an unknown extension without its end");
        Check.fails(DecoderException.class, () -> input("00 00").decodeAnyOpenType(), "an open type that is an end-of-contents");
        // an input that cannot tell how many octets are left: a huge length fails at the end of the input
        Check.fails(DecoderException.class, () -> {
            byte[] bytes = {0x04, (byte) 0x84, 0x7F, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 0x41};
            DecoderInput source = new DecoderInput() {
                int at;

                @Override
                public int readByte() throws DecoderException {
                    if (at >= bytes.length) throw new DecoderException("the input ends");
                    return bytes[at++] & 0xFF;
                }

                @Override
                public int position() {
                    return at;
                }
            };
            source.decodeTagLength();
            new BerCoder().decodeOctetString(source);
        }, "a length of 2^31-1 on an input of unknown size");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
