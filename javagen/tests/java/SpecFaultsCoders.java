// Runs the time-optimized coders of the fixtures of faults that real specifications
// showed (testdata/java: unique-defined-keys, list-element-names,
// objects-through-parameter; packages demo.<fixture without hyphens>, compiled -toed with
// every rule), with the PER coder's automatic option: an open type governed by a UNIQUE
// field of a defined type (PC, PID) is decoded through its object set, whose keys are of
// that type, and a value that matches no object keeps its octets; a list written in place
// and the types that a named object hands to another module's parameterized type encode
// through their classes. The octets are worked out from X.691 (aligned PER). Prints
// "SpecFaultsCoders: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import demo.uniquedefinedkeys.uniquedefinedkeys.*;

public class SpecFaultsCoders {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static void check(boolean ok, String what) {
        if (!ok) fail(what);
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static byte[] octets(String hex) {
        String[] parts = hex.trim().split("\\s+");
        byte[] bytes = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i)
            bytes[i] = (byte) Integer.parseInt(parts[i], 16);
        return bytes;
    }

    interface PerEncoder {
        int encode(PerCoder coder, OutputBitStream sink) throws Exception;
    }

    static PerCoder automaticPer() {
        PerCoder coder = new PerCoder(true);
        coder.enableOption(com.vyr.coders.Coder.cAUTOMATIC_ENCDEC);
        return coder;
    }

    static void perEncodes(String what, PerEncoder encoder, String expected) {
        try {
            PerCoder coder = automaticPer();
            OutputBitStream sink = new OutputBitStream();
            encoder.encode(coder, sink);
            coder.completeOuterLevelEncoding(sink);
            String got = hex(sink.saveAsByteArray());
            if (!got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    public static void main(String[] args) throws Exception {
        // Msg {code 1, value Flag TRUE}: code (0..255) one octet; the open type a length
        // octet and BOOLEAN TRUE's complete encoding, one bit padded to 80 (X.691 11.2,
        // 10.5.7.2, 12). Msg {code 2, value Count 5}: 02, then the length 02 and 01 05.
        String[][] messages = {{"01 01 80", "Flag"}, {"02 02 01 05", "Count"}};
        for (String[] row : messages) {
            try {
                Msg msg = (Msg) new Msg().decode(automaticPer(), new InputBitStream(octets(row[0])));
                AbstractData value = msg.value.getDecodedValue();
                if (value == null || !value.getClass().getSimpleName().equals(row[1]))
                    fail("Msg " + row[0] + ": the open type holds " + value + " instead of a " + row[1]);
                if (msg.value.getEncodedValue() != null) fail("Msg " + row[0] + ": the octets are kept beside the value");
                perEncodes("Msg " + row[0] + " decoded and encoded again", msg::encode, row[0]);
            } catch (Exception e) {
                fail("Msg " + row[0] + ": " + e);
            }
        }
        check(UniqueDefinedKeys.ePs.getObject(new PC(2)) != null, "the set is found by a PC key");

        // Proc {id {code 1, dd fdd}, value Flag TRUE}: the code's length 01 and 01, dd one
        // bit (fdd 1), the open type's length octet-aligned: 01 01 80 01 80. With dd tdd no
        // object has the key: the value stays as its octets.
        try {
            Proc found = (Proc) new Proc().decode(automaticPer(), new InputBitStream(octets("01 01 80 01 80")));
            check(found.value.getDecodedValue() instanceof Flag && ((Flag) found.value.getDecodedValue()).booleanValue(),
                  "Proc {code 1, dd fdd}: the open type holds Flag TRUE");
            Proc missed = (Proc) new Proc().decode(automaticPer(), new InputBitStream(octets("01 01 00 01 80")));
            check(missed.value.getDecodedValue() == null && missed.value.getEncodedValue() != null &&
                      hex(missed.value.getEncodedValue()).equals("80"),
                  "Proc {code 1, dd tdd} matches no object and keeps the octets 80");
        } catch (Exception e) {
            fail("Proc: " + e);
        }

        // I {b {5, 6}}: the count 02, each INTEGER a length octet and its octet.
        demo.listelementnames.listelementnames.I.B list = new demo.listelementnames.listelementnames.I.B();
        list.add(new demo.listelementnames.listelementnames.B(5));
        list.add(new demo.listelementnames.listelementnames.B(6));
        demo.listelementnames.listelementnames.I record = new demo.listelementnames.listelementnames.I(list);
        perEncodes("I {b {5, 6}}", record::encode, "02 01 05 01 06");

        // SL {loc {{t-x 7}}}, whose classes the object re-sl that Req of Uses hands to Exts{}
        // keeps: the count 01, then E's INTEGER 7 (01 07).
        demo.objectsthroughparameter.uses.SL value = new demo.objectsthroughparameter.uses.SL(
            new demo.objectsthroughparameter.parts.L(
                new demo.objectsthroughparameter.parts.E[] {new demo.objectsthroughparameter.parts.E(new INTEGER(7))}));
        perEncodes("SL {loc {{t-x 7}}}", value::encode, "01 01 07");

        if (failures == 0)
            System.out.println("SpecFaultsCoders: passed");
        else
            System.exit(1);
    }
}
