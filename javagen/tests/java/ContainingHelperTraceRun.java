// Runs the BER and DER methods that jalvern -toed -debug 2 writes for
// testdata/java/ber-containing-nopdu.asn (package demo.cn.bercontainingnopdu) with a trace:
// contained types that are no PDU are encoded by the static CONTAINING methods of the class
// with a coder of their own (e ENCODED BY DER with a DER coder under BER too), and each
// contained value's trace stands between "contained value:" and "end of contained value"
// below its container's identifier and length. The octets are those of X.690, the same as
// without the trace. Prints "ContainingHelperTraceRun: passed" or the failures and exits 1.
import com.vyr.asn1.IA5String;
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.der.DerCoder;
import demo.cn.bercontainingnopdu.*;

public class ContainingHelperTraceRun extends BerChecks {
    // Identifier and length of each component and of each contained value (X.690 8.1.2,
    // 8.1.3): n [0] 7; c [1] holding INTEGER 5; d [2] holding Inner { 1, TRUE }; e [3]
    // holding Inner { 2, FALSE } in DER; k [4] holding ENUMERATED 1; p [5] a BIT STRING
    // holding the CHOICE s "hi" (00 first); m [6] holding IA5String "abc".
    static final String OCTETS = "30 2F 80 01 07 81 03 02 01 05 82 08 30 06 80 01 01 81 01 FF 83 08 30 06 80 01 02 81 01 00 "
                                 + "84 03 0A 01 01 85 05 00 81 02 68 69 86 05 16 03 61 62 63";

    static String inner(String name, int x, String y) {
        return "      " + name + " (SEQUENCE)\n"
                + "        tag [UNIVERSAL 16] constructed, length 6\n"
                + "        x:\n"
                + "        INTEGER\n"
                + "          tag [0] primitive, length 1\n"
                + "          value " + x + "\n"
                + "        y:\n"
                + "        BOOLEAN\n"
                + "          tag [1] primitive, length 1\n"
                + "          value " + y + "\n";
    }

    static final String TRACE = "Kept (SEQUENCE)\n"
            + "  tag [UNIVERSAL 16] constructed, length 47\n"
            + "  n:\n"
            + "  INTEGER\n"
            + "    tag [0] primitive, length 1\n"
            + "    value 7\n"
            + "  c:\n"
            + "  Contents Constraint (INTEGER)\n"
            + "    tag [1] primitive, length 3\n"
            + "    contained value:\n"
            + "      Small (INTEGER)\n"
            + "        tag [UNIVERSAL 2] primitive, length 1\n"
            + "        value 5\n"
            + "    end of contained value\n"
            + "  d:\n"
            + "  Contents Constraint (SEQUENCE)\n"
            + "    tag [2] primitive, length 8\n"
            + "    contained value:\n"
            + inner("Inner", 1, "TRUE")
            + "    end of contained value\n"
            + "  e:\n"
            + "  Contents Constraint (SEQUENCE)\n"
            + "    tag [3] primitive, length 8\n"
            + "    contained value:\n"
            + inner("Inner", 2, "FALSE")
            + "    end of contained value\n"
            + "  k:\n"
            + "  Contents Constraint (ENUMERATED)\n"
            + "    tag [4] primitive, length 3\n"
            + "    contained value:\n"
            + "      Kind (ENUMERATED)\n"
            + "        tag [UNIVERSAL 10] primitive, length 1\n"
            + "        value 1\n"
            + "    end of contained value\n"
            + "  p:\n"
            + "  Contents Constraint (CHOICE)\n"
            + "    tag [5] primitive, length 5\n"
            + "    contained value:\n"
            + "      Pick (CHOICE)\n"
            + "        s:\n"
            + "        IA5String\n"
            + "          tag [1] primitive, length 2\n"
            + "          value \"hi\"\n"
            + "    end of contained value\n"
            + "  m:\n"
            + "  Contents Constraint (IA5String)\n"
            + "    tag [6] primitive, length 5\n"
            + "    contained value:\n"
            + "      Name (IA5String)\n"
            + "        tag [UNIVERSAL 22] primitive, length 3\n"
            + "        value \"abc\"\n"
            + "    end of contained value\n";

    public static void main(String[] args) {
        Kept kept = new Kept(7, new Kept.C(new Small(5)), new Kept.D(new Inner(1, true)),
                             new Kept.E(new Inner(2, false)), new Kept.K(Kind.Kind_b),
                             new Kept.P(Pick.createPickWithS(new IA5String("hi"))),
                             new Kept.M(new Name("abc")));
        for (BerCoder coder : new BerCoder[] {new BerCoder(), new DerCoder()}) {
            String rule = coder instanceof DerCoder ? " (DER)" : " (BER)";
            coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
            StringBuilder trace = new StringBuilder();
            coder.setTraceOutput(trace);
            encodes("contained types that are no PDU" + rule, sink -> kept.encode(coder, sink), OCTETS);
            same("contained types that are no PDU" + rule + ", trace", trace.toString(), TRACE);
        }
        // The stored contents are cleared again: each container holds its contained value only.
        same("c keeps no contents", kept.getC().getEncodedValue(), null);
        same("p keeps no contents", kept.getP().getEncodedValue(), null);
        if (failures > 0) {
            System.out.println("ContainingHelperTraceRun: " + failures + " failed");
            System.exit(1);
        }
        System.out.println("ContainingHelperTraceRun: passed");
    }
}
