// Values kept in outside storage (testdata/java/per-stored.asn, ValueInFile) through the PER
// methods of a -toed -per tree, aligned (A) and unaligned (U), against X.691:
//   Bits, BIT STRING (SIZE(4..12, ...)): an extension bit (16.6), then inside the root the
//     length less 4 in four bits and the bits, octet-aligned under ALIGNED (16.11):
//     F0 (8 bits): A 0 0100, padding, F0: 20 F0; U 0 0100 11110000: 27 80.
//     101 (3 bits, below the root): 1, then the length 03 and the bits: A 80 03 A0; U 81 D0.
//     FF00 (16 bits, beyond the root): A 80 10 FF 00; U 88 7F 80 00.
//   Octets, OCTET STRING (SIZE(2)): two octets, no length and no padding (17.6): AB CD.
//   Text, IA5String (SIZE(1..8)) "abc": the length less 1 in three bits, 010, then the
//     characters, 8 bits each and octet-aligned under ALIGNED (30.5.7): A 40 61 62 63;
//     7 bits each under UNALIGNED: U 58 71 63.
//   Wide, BMPString "A" U+00E9: length 02, 16 bits a character: 02 00 41 00 E9.
//   Utf, UTF8String U+00E9: its UTF-8 octets after their count: 02 C3 A9.
//   Digits, GeneralString "ab": its octets after their count: 02 61 62.
//   Holder { flag TRUE, open (the encoding 05), data AB, name "hi" }, name VisibleString
//     (FROM ("a".."z")): A 1, padding, 01 05, 01 AB, 02 and the characters as their codes in
//     8 bits (30.5.4 a): 80 01 05 01 AB 02 68 69; U the codes as their indexes in 5 bits
//     (30.5.4 b: h 7, i 8): 80 82 80 D5 81 1D 00.
// Each decodes back into the storage of the value; a value outside a size constraint is
// refused. Prints "ok" or the failures.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_stored.stored_kinds.*;

public class PerStoredTest {
    static int failures = 0;

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] bytes(String hex) {
        hex = hex.replace(" ", "");
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static String encode(boolean aligned, AbstractData value) throws Exception {
        PerCoder coder = new PerCoder(aligned);
        OutputBitStream sink = new OutputBitStream();
        try {
            value.getClass().getMethod("encode", PerCoder.class, OutputBitStream.class).invoke(value, coder, sink);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
        coder.completeOuterLevelEncoding(sink);
        return hex(sink.saveAsByteArray());
    }

    static AbstractData decode(boolean aligned, String octets, AbstractData prototype) throws Exception {
        try {
            return (AbstractData) prototype.getClass().getMethod("decode", PerCoder.class, InputBitStream.class)
                    .invoke(prototype, new PerCoder(aligned), new InputBitStream(bytes(octets)));
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    // What a stored value holds, as text: its octets and bit count, or its characters.
    static String held(AbstractData value) {
        if (value instanceof HugeBitString)
            return hex(((HugeBitString) value).getStorage().toByteArray()) + "/" + ((HugeBitString) value).getSize();
        if (value instanceof HugeBinaryString) return hex(((HugeBinaryString) value).getStorage().toByteArray());
        if (value instanceof HugeString) return ((HugeString) value).getStorage().toString();
        if (value instanceof Holder) {
            Holder h = (Holder) value;
            return h.getFlag() + " " + held(h.getOpen()) + " " + held(h.getData()) + " " + held(h.getName());
        }
        return String.valueOf(value);
    }

    static void row(String label, AbstractData value, String aligned, String unaligned) {
        String[] expected = {aligned.replace(" ", ""), unaligned.replace(" ", "")};
        for (int i = 0; i < 2; ++i) {
            String what = label + (i == 0 ? " aligned" : " unaligned");
            try {
                String got = encode(i == 0, value);
                if (!got.equals(expected[i])) fail(what + ": encoded as " + got + " instead of " + expected[i]);
                AbstractData back = decode(i == 0, expected[i], value.getClass().getDeclaredConstructor().newInstance());
                if (!held(back).equals(held(value))) fail(what + ": decoded " + held(back) + ", not " + held(value));
            } catch (Exception e) {
                fail(what + ": " + e + " / " + e.getCause());
            }
        }
    }

    static void refused(String label, AbstractData value) {
        try {
            fail(label + ": encoded as " + encode(true, value));
        } catch (EncoderException e) {
            // refused
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    static void notDecoded(String label, AbstractData prototype, String octets) {
        try {
            fail(label + ": decoded " + held(decode(true, octets, prototype)));
        } catch (DecoderException e) {
            // refused
        } catch (Exception e) {
            fail(label + ": refused with " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        row("Bits F0", new Bits(new ByteStorage(bytes("F0")), 8), "20 F0", "27 80");
        row("Bits 101", new Bits(new ByteStorage(bytes("A0")), 3), "80 03 A0", "81 D0");
        row("Bits FF00", new Bits(new ByteStorage(bytes("FF00")), 16), "80 10 FF 00", "88 7F 80 00");
        row("Octets", new Octets(new ByteStorage(bytes("ABCD"))), "AB CD", "AB CD");
        row("Text", new Text(new CharStorage("abc")), "40 61 62 63", "58 71 63");
        row("Wide", new Wide(new CharStorage("A\u00e9")), "02 00 41 00 E9", "02 00 41 00 E9");
        row("Utf", new Utf(new CharStorage("\u00e9")), "02 C3 A9", "02 C3 A9");
        row("Digits", new Digits(new CharStorage("ab")), "02 61 62", "02 61 62");
        row("Holder", new Holder(true, new HugeOpenType(new ByteStorage(bytes("05"))),
                new HugeOctetString(new ByteStorage(bytes("AB"))), new HugeVisibleString(new CharStorage("hi"))),
                "80 01 05 01 AB 02 68 69", "80 82 80 D5 81 1D 00");
        refused("Octets of three octets", new Octets(new ByteStorage(bytes("ABCDEF"))));
        refused("Text of nine characters", new Text(new CharStorage("abcdefghi")));
        refused("Holder with a name outside its alphabet", new Holder(true, new HugeOpenType(new ByteStorage(bytes("05"))),
                new HugeOctetString(new ByteStorage(bytes("AB"))), new HugeVisibleString(new CharStorage("hI"))));
        refused("Holder with an open type of no encoding", new Holder(true, new HugeOpenType(new Octets()),
                new HugeOctetString(new ByteStorage(bytes("AB"))), new HugeVisibleString(new CharStorage("hi"))));
        notDecoded("Text cut after its length", new Text(), "40 61");
        notDecoded("Bits cut inside its bits", new Bits(), "80 10 FF");
        if (failures == 0) System.out.println("ok");
        System.exit(failures == 0 ? 0 : 1);
    }
}
