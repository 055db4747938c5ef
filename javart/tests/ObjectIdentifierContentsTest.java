// The contents octets that OBJECT IDENTIFIER and RELATIVE-OID values keep with their arcs
// (X.690 8.19 and 8.20: base 128, bit 8 on every octet of a subidentifier but its last; an
// OBJECT IDENTIFIER joins its first two arcs as 40 * X + Y), and the trace text of such
// contents.
import com.vyr.asn1.ObjectIdentifier;
import com.vyr.asn1.RelativeObjectIdentifier;
import com.vyr.coders.Debug;

public class ObjectIdentifierContentsTest {
    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) text.append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    public static void main(String[] args) throws Exception {
        Object[][] oids = {
            {new long[] {1, 2, 840, 113549}, "2A864886F70D", true},
            {new long[] {2, 999, 3}, "883703", true},
            {new long[] {0, 39}, "27", true},
            {new long[] {2, 0}, "50", true},
            {new long[] {1, 3, 127, 128, 16383, 16384}, "2B7F8100FF7F818000", true},
            // The largest arc: 2^63 - 1 in nine septets.
            {new long[] {1, 0, Long.MAX_VALUE}, "28FFFFFFFFFFFFFFFF7F", true},
            // Under the root 2 the joined arc can pass 2^63: taken as unsigned, ten septets
            // (which the arcs of a decoded value cannot hold).
            {new long[] {2, Long.MAX_VALUE}, "81" + "80".repeat(8) + "4F", false},
        };
        for (Object[] row : oids) {
            long[] arcs = (long[]) row[0];
            ObjectIdentifier oid = new ObjectIdentifier(arcs);
            Check.equal(row[1], hex(oid.byteArrayValue()), "OBJECT IDENTIFIER " + oid);
            if ((Boolean) row[2]) Check.equal(oid, new ObjectIdentifier(oid.byteArrayValue()), "decoded back: " + oid);
        }
        RelativeObjectIdentifier roid = new RelativeObjectIdentifier(new long[] {8571, 3, 2});
        Check.equal("C27B0302", hex(roid.byteArrayValue()), "RELATIVE-OID {8571 3 2}");
        roid.setArcs(new long[] {0, 128});
        Check.equal("008100", hex(roid.byteArrayValue()), "the contents follow setArcs");
        Check.equal("", hex(new RelativeObjectIdentifier(new long[0]).byteArrayValue()), "no arcs, no octets");
        ObjectIdentifier copy = (ObjectIdentifier) new ObjectIdentifier(new long[] {1, 2, 840}).clone();
        Check.equal("2A8648", hex(copy.byteArrayValue()), "a clone keeps its contents");

        Check.equal("{ 1 2 840 113549 }", Debug.debugObjid(new ObjectIdentifier(new long[] {1, 2, 840, 113549}).byteArrayValue(), false, 0), "trace of an OID");
        Check.equal("{ 2 999 3 }", Debug.debugObjid(new byte[] {(byte) 0x88, 0x37, 0x03}, false, 0), "trace under the root 2");
        Check.equal("{ 8571 3 2 }", Debug.debugObjid(new byte[] {(byte) 0xC2, 0x7B, 0x03, 0x02}, true, 0), "trace of a RELATIVE-OID");
        Check.equal("{ 1 2 8...", Debug.debugObjid(new byte[] {0x2A, (byte) 0x86, 0x48}, false, 10), "cut to the limit");
        Check.equal("<bad contents>", Debug.debugObjid(new byte[] {0x2A, (byte) 0x86}, false, 0), "ends inside a subidentifier");
        Check.equal("<bad contents>", Debug.debugObjid(new byte[] {(byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF,
                (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, (byte) 0xFF, 0x7F}, true, 0), "beyond 64 bits");
        Check.done("ObjectIdentifierContentsTest");
    }
}
