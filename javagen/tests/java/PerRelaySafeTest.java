// Encodes values of testdata/java/per-relay-safe.asn that carry extensions unknown to the
// types (as a relay received them) through the PER encoder methods of a -relaySafe tree,
// and compares the octets with those worked out from X.691: an extensible SEQUENCE sets
// its extension bit for an unknown addition, counts it in the normally small length of the
// additions (19.8), gives it a presence bit after the known ones and writes its open-type
// octets after the known additions (length and octets, aligned: on an octet boundary); an
// unknown CHOICE alternative is the extension bit, its index beyond the root as a normally
// small number (23.8) and its open-type octets. Octets decoded by one variant are refused
// by the other.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_relay_safe.perrelaysafe.*;

public class PerRelaySafeTest {
    static int failures = 0;
    static final PerCoder ALIGNED = new PerCoder(true);
    static final PerCoder UNALIGNED = new PerCoder(false);

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    // The PDU method, then the padding of a complete encoding; the bits that the method
    // counts must be the bits that it wrote.
    static byte[] encode(PerCoder coder, AbstractData value) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        int counted;
        try {
            counted = (Integer) value.getClass().getMethod("encode", PerCoder.class, OutputBitStream.class)
                    .invoke(value, coder, sink);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
        if (counted != sink.bitsWritten())
            throw new AssertionError("counted " + counted + " bits, wrote " + sink.bitsWritten());
        coder.completeOuterLevelEncoding(sink);
        return sink.saveAsByteArray();
    }

    static void check(String label, PerCoder coder, AbstractData value, String expected) {
        try {
            String got = hex(encode(coder, value));
            if (!got.equals(expected)) {
                System.out.println(label + ": got " + got + ", expected " + expected);
                ++failures;
            }
        } catch (Exception e) {
            System.out.println(label + ": " + e);
            ++failures;
        }
    }

    static void refused(String label, PerCoder coder, AbstractData value, String message) {
        try {
            byte[] octets = encode(coder, value);
            System.out.println(label + ": encoded as " + hex(octets) + " instead of failing");
            ++failures;
        } catch (Exception e) {
            String text = String.valueOf(e.getMessage()) + " " + e.getCause();
            if (!text.contains(message)) {
                System.out.println(label + ": failed without \"" + message + "\": " + text);
                ++failures;
            }
        }
    }

    static final byte[] TRUE_OPEN = {(byte) 0x80};

    public static void main(String[] args) {
        Open open = new Open();
        open.setA(3);
        check("Open {a 3}", ALIGNED, open, "30");
        open.addUnknownExtension(TRUE_OPEN, PerCoder.PER_ALIGNED_CODER);
        // 1, a = 011, additions 1 (0 000000), present 1; then 01 80 from an octet boundary.
        check("Open + unknown, aligned", ALIGNED, open, "B0100180");
        refused("Open + aligned unknown, unaligned", UNALIGNED, open, "but are relayed by the PERUnaligned");
        open = new Open();
        open.setA(3);
        open.addUnknownExtension(TRUE_OPEN, PerCoder.PER_UNALIGNED_CODER);
        check("Open + unknown, unaligned", UNALIGNED, open, "B0101800");
        refused("Open + unaligned unknown, aligned", ALIGNED, open, "but are relayed by the PERAligned");
        open = new Open();
        open.setA(3);
        open.addUnknownExtension(null, PerCoder.PER_ALIGNED_CODER);
        open.addUnknownExtension(TRUE_OPEN, PerCoder.PER_ALIGNED_CODER);
        // Two unknown additions (0 000001), the first absent: presence bits 0 1.
        check("Open + absent and present unknown", ALIGNED, open, "B0280180");
        open = new Open();
        open.setA(3);
        open.addUnknownExtension(null, PerCoder.PER_ALIGNED_CODER);
        // Only absent unknown additions: no extension bit, no additions.
        check("Open + absent unknown", ALIGNED, open, "30");
        Entry entry = new Entry();
        entry.setA(3);
        entry.setZ(true);
        entry.addUnknownExtension(TRUE_OPEN, PerCoder.PER_ALIGNED_CODER);
        // Three additions (0 000010): the group absent, z and the unknown one present; z's
        // open type (01 80), then the unknown octets (01 80).
        check("Entry {a 3, z TRUE} + unknown, aligned", ALIGNED, entry, "B04C01800180");
        entry = new Entry();
        entry.setA(3);
        entry.setZ(true);
        entry.addUnknownExtension(TRUE_OPEN, PerCoder.PER_UNALIGNED_CODER);
        check("Entry {a 3, z TRUE} + unknown, unaligned", UNALIGNED, entry, "B04C06000600");
        // CHOICE: the unknown third alternative: 1, index 3 - 2 as 0 000001, then 01 80.
        Wide wide = new Wide();
        wide.setUnknownExtension(3, TRUE_OPEN, PerCoder.PER_ALIGNED_CODER);
        check("Wide unknown #3, aligned", ALIGNED, wide, "810180");
        refused("Wide aligned unknown, unaligned", UNALIGNED, wide, "but is relayed by the PERUnaligned");
        check("Wide c TRUE", ALIGNED, Wide.createWideWithC(true), "800180");
        check("Wide a 5", UNALIGNED, Wide.createWideWithA(5), "50");
        Bare bare = new Bare();
        bare.setUnknownExtension(2, TRUE_OPEN, PerCoder.PER_UNALIGNED_CODER);
        // No known extension: 1, index 2 - 2 as 0 000000, then 01 80.
        check("Bare unknown #2, unaligned", UNALIGNED, bare, "800180");
        check("Bare a 5", ALIGNED, Bare.createBareWithA(5), "50");
        if (failures != 0) {
            System.out.println(failures + " mismatches");
            System.exit(1);
        }
        System.out.println("ok");
    }
}
