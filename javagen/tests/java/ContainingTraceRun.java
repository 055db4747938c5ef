// Runs the BER and DER methods that jalvern -toed -debug 2 writes for
// testdata/java/ber-containing.asn (package demo.ct.bercontaining) with a trace: the
// contained value is encoded by a coder of its own, whose trace the enclosing trace takes in
// between "contained value:" and "end of contained value", below the container's identifier
// and length. The octets are those of X.690 (8.7 and 8.6 around the contained value's own
// encoding), the same as without the trace, and the value keeps no contents of its own after
// encoding. Prints "ContainingTraceRun: passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.AbstractOpenType;
import com.vyr.coders.Coder;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import demo.ct.bercontaining.*;

public class ContainingTraceRun extends BerChecks {
    interface Rule {
        int encode(BerCoder coder, EncoderOutput sink) throws Exception;
    }

    // Encodes with a traced coder (with contained values on, or off) and hands back the trace;
    // the octets must be the expected ones.
    static String traced(String what, BerCoder coder, boolean values, Rule rule, String expected) {
        if (values) coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        StringBuilder trace = new StringBuilder();
        coder.setTraceOutput(trace);
        encodes(what, sink -> rule.encode(coder, sink), expected);
        return trace.toString();
    }

    // The lines must stand in the trace in this order (other lines may come between them).
    static void inOrder(String what, String trace, String... lines) {
        String[] got = trace.split("\n");
        int at = 0;
        for (String line : lines) {
            while (at < got.length && !got[at].equals(line))
                ++at;
            if (at == got.length) {
                fail(what + ": no line \"" + line + "\" where expected in\n" + trace);
                return;
            }
            ++at;
        }
    }

    static void noStoredContents(String what, AbstractData value) {
        if (((AbstractOpenType) value).getEncodedValue() != null) fail(what + ": the value keeps the contents stored");
        if (((AbstractOpenType) value).getDecodedValue() == null) fail(what + ": the contained value is lost");
    }

    public static void main(String[] args) {
        // Rec { a 5, b TRUE }: 30 06 80 01 05 81 01 FF, a PDU, in an OCTET STRING (04 08).
        Wrapped wrapped = new Wrapped(new Rec(5, true));
        String trace = traced("a PDU in an OCTET STRING", new BerCoder(), true, wrapped::encode,
                              "04 08 30 06 80 01 05 81 01 FF");
        same("a PDU in an OCTET STRING, trace", trace,
             "Wrapped (SEQUENCE)\n"
                     + "  tag [UNIVERSAL 4] primitive, length 8\n"
                     + "  contained value:\n"
                     + "    tag [UNIVERSAL 16] constructed, length 6\n"
                     + "    a:\n"
                     + "    INTEGER\n"
                     + "      tag [0] primitive, length 1\n"
                     + "      value 5\n"
                     + "    b:\n"
                     + "    BOOLEAN\n"
                     + "      tag [1] primitive, length 1\n"
                     + "      value TRUE\n"
                     + "  end of contained value\n");
        noStoredContents("a PDU in an OCTET STRING", wrapped);
        // Encoded again, from the contained value again: the same octets.
        traced("a PDU in an OCTET STRING, again", new BerCoder(), true, wrapped::encode, "04 08 30 06 80 01 05 81 01 FF");

        // The same PDU in a BIT STRING under DER: 03 09, no unused bits (00), the contents.
        Bits bits = new Bits(new Rec(5, true));
        trace = traced("a PDU in a BIT STRING (DER)", new DerCoder(), true, bits::encode,
                       "03 09 00 30 06 80 01 05 81 01 FF");
        inOrder("a PDU in a BIT STRING (DER)", trace, "  tag [UNIVERSAL 3] primitive, length 9", "  contained value:",
                "    tag [UNIVERSAL 16] constructed, length 6", "      value TRUE", "  end of contained value");
        noStoredContents("a PDU in a BIT STRING", bits);

        // Def { a 5, b FALSE } ENCODED BY DER in a BER carrier: DER leaves the default out
        // (30 03 80 01 05); ENCODED BY BER in a DER carrier writes it (30 06 80 01 05 81 01 00).
        ViaDer viaDer = new ViaDer(new Def(5, false));
        trace = traced("DER contents in a BER carrier", new BerCoder(), true, viaDer::encode, "04 05 30 03 80 01 05");
        inOrder("DER contents in a BER carrier", trace, "  tag [UNIVERSAL 4] primitive, length 5", "  contained value:",
                "    tag [UNIVERSAL 16] constructed, length 3", "      value 5", "  end of contained value");
        if (trace.contains("BOOLEAN")) fail("DER contents in a BER carrier: the default is traced\n" + trace);
        ViaBer viaBer = new ViaBer(new Def(5, false));
        trace = traced("BER contents in a DER carrier", new DerCoder(), true, viaBer::encode,
                       "04 08 30 06 80 01 05 81 01 00");
        inOrder("BER contents in a DER carrier", trace, "  tag [UNIVERSAL 4] primitive, length 8", "  contained value:",
                "    tag [UNIVERSAL 16] constructed, length 6", "      value FALSE", "  end of contained value");

        // Types that are no PDU, through the static CONTAINING methods: w INTEGER 300 in [0]
        // (80 04 02 02 01 2C), s SET { x 1, y TRUE } in [1] (81 08 31 06 80 01 01 81 01 FF),
        // b INTEGER 7 in a BIT STRING [2] (82 04 00 02 01 07).
        Holder holder = new Holder(new Holder.W(new TypeForValue7(300)), new Holder.S(new TypeForValue8(1, true)),
                                   new Holder.B(new TypeForValue9(7)));
        String holderOctets = "30 16 80 04 02 02 01 2C 81 08 31 06 80 01 01 81 01 FF 82 04 00 02 01 07";
        trace = traced("components that are no PDU", new BerCoder(), true, holder::encode, holderOctets);
        inOrder("components that are no PDU", trace, "  tag [UNIVERSAL 16] constructed, length 22", "  w:",
                "    tag [0] primitive, length 4", "    contained value:", "      tag [UNIVERSAL 2] primitive, length 2",
                "    end of contained value", "  s:", "    tag [1] primitive, length 8", "    contained value:",
                "      tag [UNIVERSAL 17] constructed, length 6", "        value TRUE", "    end of contained value",
                "  b:", "    tag [2] primitive, length 4", "    contained value:",
                "      tag [UNIVERSAL 2] primitive, length 1", "    end of contained value");
        traced("components that are no PDU (DER)", new DerCoder(), true, holder::encode, holderOctets);
        noStoredContents("the INTEGER in an OCTET STRING", holder.getW());
        noStoredContents("the INTEGER in a BIT STRING", holder.getB());

        // Octets given are written as they are: no contained value is encoded or traced.
        Wrapped given = new Wrapped(octets("02 01 07"));
        given.setDecodedValue(new Rec(5, true));
        trace = traced("octets given", new BerCoder(), true, given::encode, "04 03 02 01 07");
        if (trace.contains("contained value")) fail("octets given: a contained value is traced\n" + trace);
        same("octets given, kept", hex(given.getEncodedValue()), "02 01 07");
        trace = traced("the option off", new BerCoder(), false, new Wrapped(octets("05 00"))::encode, "04 02 05 00");
        if (trace.contains("contained value")) fail("the option off: a contained value is traced\n" + trace);

        if (failures > 0) {
            System.out.println("ContainingTraceRun: " + failures + " failed");
            System.exit(1);
        }
        System.out.println("ContainingTraceRun: passed");
    }
}
