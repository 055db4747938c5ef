// Decodes, through the PER decoder methods of a -relaySafe tree of
// testdata/java/per-relay-safe.asn, octets of newer versions of its types (additions and
// alternatives after the extension marker that the types do not know) and encodes the
// values again with the same variant: the octets come back unchanged. The octets are
// worked out from X.691 for the newer types
//   Open ::= SEQUENCE { a INTEGER (0..7), ..., b BOOLEAN, c BOOLEAN }
//   Wide ::= CHOICE { a INTEGER (0..7), ..., c BOOLEAN, d BOOLEAN }
//   Bare ::= CHOICE { a INTEGER (0..7), ..., b BOOLEAN }
// An extensible SEQUENCE: the extension bit, the root, the count of additions as a normally
// small length (19.8: 0 and six bits n - 1), one presence bit per addition, then each
// present addition as an open type (11.2: a length and the complete encoding of its value,
// TRUE as 80, FALSE as 00; aligned from an octet boundary). An extension alternative of a
// CHOICE: the extension bit, its index among the additions as a normally small number
// (23.8) and its value as an open type. A value decoded by one variant is refused by the
// other one's encoder: its kept octets are in the form of the first.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_relay_safe.perrelaysafe.*;

public class PerRelayRoundTrip {
    static int failures = 0;
    static final PerCoder ALIGNED = new PerCoder(true);
    static final PerCoder UNALIGNED = new PerCoder(false);

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] bytes(String hex) {
        byte[] octets = new byte[hex.length() / 2];
        for (int i = 0; i < octets.length; ++i) octets[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return octets;
    }

    static Object call(AbstractData value, String name, Class<?>[] types, Object... arguments) throws Exception {
        try {
            return value.getClass().getMethod(name, types).invoke(value, arguments);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    static byte[] encode(PerCoder coder, AbstractData value) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        int counted = (Integer) call(value, "encode", new Class<?>[] {PerCoder.class, OutputBitStream.class}, coder, sink);
        if (counted != sink.bitsWritten())
            throw new AssertionError("counted " + counted + " bits, wrote " + sink.bitsWritten());
        coder.completeOuterLevelEncoding(sink);
        return sink.saveAsByteArray();
    }

    static AbstractData decode(PerCoder coder, AbstractData fresh, String octets) throws Exception {
        return (AbstractData) call(fresh, "decode", new Class<?>[] {PerCoder.class, InputBitStream.class}, coder,
                                   new InputBitStream(bytes(octets)));
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static void same(String label, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected))
            fail(label + ": " + got + " instead of " + expected);
    }

    // Decodes the octets and hands back the value, which re-encodes to the same octets.
    static AbstractData relays(String label, PerCoder coder, AbstractData fresh, String octets) {
        try {
            AbstractData value = decode(coder, fresh, octets);
            String again = hex(encode(coder, value));
            if (!again.equals(octets)) fail(label + ": re-encoded as " + again + " instead of " + octets);
            return value;
        } catch (Exception e) {
            fail(label + ": " + e + " / " + e.getCause());
            return null;
        }
    }

    static void refused(String label, PerCoder coder, AbstractData value, String message) {
        if (value == null) return;
        try {
            fail(label + ": encoded as " + hex(encode(coder, value)) + " instead of failing");
        } catch (Exception e) {
            String text = String.valueOf(e.getMessage()) + " " + e.getCause();
            if (!text.contains(message)) fail(label + ": failed without \"" + message + "\": " + text);
        }
    }

    // The kept additions of a relayed SEQUENCE: their octets (null for an absent one) and
    // the rules that read them.
    static void kept(String label, com.vyr.asn1.RelaySafeSequence value, String rules, String... additions) {
        if (value == null) return;
        if (value.numberOfUnknownExtensions() != additions.length) {
            fail(label + ": " + value.numberOfUnknownExtensions() + " unknown additions instead of " + additions.length);
            return;
        }
        for (int i = 0; i < additions.length; ++i) {
            byte[] octets = value.getUnknownExtension(i);
            same(label + " addition " + i, octets == null ? null : hex(octets), additions[i]);
        }
        if (value.getRelayID() != rules) fail(label + ": relay id " + value.getRelayID() + " instead of " + rules);
    }

    static void kept(String label, com.vyr.asn1.RelaySafeChoice value, int flag, String octets, String rules) {
        if (value == null) return;
        same(label + " chosen flag", value.getChosenFlag(), flag);
        if (value.getChosenValue() != null) fail(label + ": holds a value " + value.getChosenValue());
        byte[] got = value.getUnknownExtension();
        same(label + " octets", got == null ? null : hex(got), octets);
        if (value.getRelayID() != rules) fail(label + ": relay id " + value.getRelayID() + " instead of " + rules);
    }

    public static void main(String[] args) {
        PerCoder[] coders = {ALIGNED, UNALIGNED};
        String[] ids = {PerCoder.PER_ALIGNED_CODER, PerCoder.PER_UNALIGNED_CODER};
        String[] names = {"aligned", "unaligned"};
        // {a 3, b TRUE}: 1 011 0 000000 1, then 01 80.
        String[] one = {"B0100180", "B0101800"};
        // {a 3, b TRUE, c FALSE}: 1 011 0 000001 1 1, then 01 80 and 01 00.
        String[] two = {"B03801800100", "B0380C000800"};
        // {a 3, c TRUE}: 1 011 0 000001 0 1, then 01 80.
        String[] second = {"B0280180", "B0280C00"};
        // Wide {d TRUE}: 1 0 000001, then 01 80; Bare {b TRUE}: 1 0 000000, then 01 80.
        String wide = "810180";
        String bare = "800180";
        // Pair {o {a 3, b TRUE}, w {d TRUE}, b TRUE} (o and w newer as Open and Wide): the two
        // values as above, then the bit 1.
        String[] pair = {"B010018081018080", "B0101808101808"};
        for (int i = 0; i < 2; ++i) {
            PerCoder coder = coders[i];
            PerCoder other = coders[1 - i];
            String n = names[i];
            Open o = (Open) relays(n + " Open one unknown", coder, new Open(), one[i]);
            kept(n + " Open one unknown", o, ids[i], "80");
            if (o != null) same(n + " Open one unknown a", o.getA(), 3L);
            refused(n + " Open one unknown by the other variant", other, o, "but are relayed by the " + ids[1 - i]);
            o = (Open) relays(n + " Open two unknown", coder, new Open(), two[i]);
            kept(n + " Open two unknown", o, ids[i], "80", "00");
            refused(n + " Open two unknown by the other variant", other, o, "but are relayed by the " + ids[1 - i]);
            o = (Open) relays(n + " Open absent and present unknown", coder, new Open(), second[i]);
            kept(n + " Open absent and present unknown", o, ids[i], null, "80");
            // The root alone: nothing kept, and a value once relayed is emptied by the next decode.
            o = (Open) relays(n + " Open root only", coder, o, "30");
            kept(n + " Open root only", o, ids[i]);
            Wide w = (Wide) relays(n + " Wide unknown #3", coder, new Wide(), wide);
            kept(n + " Wide unknown #3", w, 3, "80", ids[i]);
            refused(n + " Wide unknown by the other variant", other, w, "but is relayed by the " + ids[1 - i]);
            // A known extension alternative stays itself: c TRUE is 1 0 000000, then 01 80.
            w = (Wide) relays(n + " Wide c TRUE", coder, new Wide(), "800180");
            if (w != null && (w.getChosenFlag() != Wide.c_chosen || w.getUnknownExtension() != null))
                fail(n + " Wide c TRUE: " + w);
            // An unknown alternative whose number does not fit an int (after the bit 1, the
            // normally small number as 1 and a semi-constrained number of 5 octets, 2^32; aligned
            // from an octet boundary; then 01 80) cannot be kept with its number: refused, not
            // kept under a number cut down to a known alternative.
            String[] far = {"C00501000000000180", "C14040000000006000"};
            try {
                fail(n + " Wide unknown #2^32: decoded as " + decode(coder, new Wide(), far[i]));
            } catch (com.vyr.coders.DecoderException e) {
                if (e.getDescriptor() != com.vyr.util.ExceptionDescriptor._bad_choice)
                    fail(n + " Wide unknown #2^32: refused with " + e);
            } catch (Exception e) {
                fail(n + " Wide unknown #2^32: " + e);
            }
            Bare b = (Bare) relays(n + " Bare unknown #2", coder, new Bare(), bare);
            kept(n + " Bare unknown #2", b, 2, "80", ids[i]);
            refused(n + " Bare unknown by the other variant", other, b, "but is relayed by the " + ids[1 - i]);
            // Inside another value the relayed parts are kept just the same.
            Pair p = (Pair) relays(n + " Pair", coder, new Pair(), pair[i]);
            if (p != null) {
                kept(n + " Pair o", p.getO(), ids[i], "80");
                kept(n + " Pair w", p.getW(), 3, "80", ids[i]);
                same(n + " Pair b", p.getB(), Boolean.TRUE);
                refused(n + " Pair by the other variant", other, p, "relayed by the " + ids[1 - i]);
            }
        }
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
