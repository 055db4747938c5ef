// With a real JVM, over the time-optimized classes that jalvern writes for decimal-real.asn
// (package demo.dreal, "-toed -ber -per -uper -xer -json"): REAL values held as decimal
// numbers decode under every rule to their exact number (never through a double), the
// special values to themselves, and encode back. Octets and texts are worked out from the
// standards:
//   X.690 8.5.8 (CER/DER form 11.3.2): 12.5 in NR3 is "125.E-1", contents 03 31 32 35 2E 45 2D 31;
//     8.5.7: 09 03 80 FF 01 is 1 x 2^-1 = 0.5, "5.E-1" in NR3; 8.5.9: 40 PLUS-INFINITY, 43 minus zero;
//     zero has no contents octets; 1 x 10^400 ("1.E400") lies beyond a double and is kept.
//   X.691 15: the contents octets after a general length determinant; Holder's preamble bit
//     for e, octet-aligned (00 08 ...) or not (0 00001000 ... padded: 04 01 98 99 ...).
//   X.693: the REAL element holds the number; X.697: a JSON number, the special values as
//     the strings "INF", "-INF", "NaN" and "-0".
// Prints "all passed" or the failures and exits 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecimalReal;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.math.BigDecimal;
import java.nio.charset.StandardCharsets;

public class DecimalRealTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static byte[] octets(String hex) {
        hex = hex.replace(" ", "");
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i) bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static AbstractData decode(String what, Coder coder, byte[] input, AbstractData prototype) {
        try {
            return coder.decode(new ByteArrayInputStream(input), prototype);
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static byte[] encode(String what, Coder coder, AbstractData value) {
        try {
            ByteArrayOutputStream sink = new ByteArrayOutputStream();
            coder.encode(value, sink);
            return sink.toByteArray();
        } catch (Exception e) {
            fail(what + ": encoding: " + e);
            return null;
        }
    }

    // The number held, or the double of a special value: "12.5", "1E+400", "-0.0", "Infinity".
    static String held(DecimalReal value) {
        BigDecimal d = value.decimalValue();
        return d != null ? d.stripTrailingZeros().toString() : Double.toString(value.doubleValue());
    }

    static void binaryRow(String what, Coder coder, String input, String number, String again) {
        demo.dreal.decimal_real.Dec value =
            (demo.dreal.decimal_real.Dec) decode(what, coder, octets(input), new demo.dreal.decimal_real.Dec());
        if (value == null) return;
        if (!held(value).equals(number)) fail(what + ": holds " + held(value) + " instead of " + number);
        byte[] out = encode(what, coder, value);
        if (out != null && !hex(out).equals(again)) fail(what + ": encodes as " + hex(out) + " instead of " + again);
    }

    static void textRow(String what, Coder coder, String input, String number, String again) {
        demo.dreal.decimal_real.Dec value = (demo.dreal.decimal_real.Dec) decode(
            what, coder, input.getBytes(StandardCharsets.UTF_8), new demo.dreal.decimal_real.Dec());
        if (value == null) return;
        if (!held(value).equals(number)) fail(what + ": holds " + held(value) + " instead of " + number);
        byte[] out = coder == xerCoder ? xerDocument(what, value) : encode(what, coder, value);
        if (out == null) return;
        String text = new String(out, StandardCharsets.UTF_8).replaceAll(">\\s+<", "><").trim();
        if (!text.equals(again)) fail(what + ": encodes as " + text + " instead of " + again);
    }

    static Coder xerCoder;

    // The generated PDU encoder writes the contents of the PDU's element; the element is
    // the caller's.
    static byte[] xerDocument(String what, demo.dreal.decimal_real.Dec value) {
        try {
            com.vyr.coders.xer.XerWriter sink = new com.vyr.coders.xer.XerWriter();
            sink.startTag("Dec");
            value.encode(new com.vyr.coders.xer.XerCoder(), sink);
            sink.endTag("Dec");
            return sink.toByteArray();
        } catch (Exception e) {
            fail(what + ": encoding: " + e);
            return null;
        }
    }

    static void refused(String what, Coder coder, byte[] input) {
        try {
            AbstractData value = coder.decode(new ByteArrayInputStream(input), new demo.dreal.decimal_real.Dec());
            fail(what + ": decoded as " + value + " instead of failing");
        } catch (Exception e) {
            Throwable cause = e.getCause() != null ? e.getCause() : e;
            if (!(cause instanceof com.vyr.coders.DecoderException)) fail(what + ": refused with " + e);
        }
    }

    public static void main(String[] args) {
        Coder ber = demo.dreal.Dreal.getBERCoder();
        String[][] berRows = {
            {"NR3", "09 08 03 31 32 35 2E 45 2D 31", "12.5", "09 08 03 31 32 35 2E 45 2D 31"},
            {"NR2", "09 06 02 31 32 2E 35 30", "12.5", "09 08 03 31 32 35 2E 45 2D 31"},
            {"NR1", "09 04 01 2D 34 32", "-42", "09 08 03 2D 34 32 2E 45 2B 30"},
            {"binary", "09 03 80 FF 01", "0.5", "09 06 03 35 2E 45 2D 31"},
            {"beyond a double", "09 07 03 31 2E 45 34 30 30", "1E+400", "09 07 03 31 2E 45 34 30 30"},
            {"zero", "09 00", "0", "09 00"},
            {"plus infinity", "09 01 40", "Infinity", "09 01 40"},
            {"minus zero", "09 01 43", "-0.0", "09 01 43"},
        };
        for (String[] row : berRows) binaryRow("BER " + row[0], ber, row[1], row[2], row[3]);
        // "1.E200000": an exponent beyond those held.
        refused("BER huge exponent", ber, octets("09 0A 03 31 2E 45 32 30 30 30 30 30"));

        Coder[] per = {demo.dreal.Dreal.getPERAlignedCoder(), demo.dreal.Dreal.getPERUnalignedCoder()};
        String[] names = {"PER aligned", "PER unaligned"};
        for (int i = 0; i < 2; ++i) {
            binaryRow(names[i] + " NR3", per[i], "08 03 31 32 35 2E 45 2D 31", "12.5", "08 03 31 32 35 2E 45 2D 31");
            binaryRow(names[i] + " binary", per[i], "03 80 FF 01", "0.5", "06 03 35 2E 45 2D 31");
            binaryRow(names[i] + " minus zero", per[i], "01 43", "-0.0", "01 43");
            binaryRow(names[i] + " beyond a double", per[i], "07 03 31 2E 45 34 30 30", "1E+400",
                      "07 03 31 2E 45 34 30 30");
        }
        String[] holders = {"00 08 03 31 32 35 2E 45 2D 31", "04 01 98 99 1A 97 22 96 98 80"};
        for (int i = 0; i < 2; ++i) {
            demo.dreal.decimal_real.Holder h = (demo.dreal.decimal_real.Holder) decode(
                names[i] + " Holder", per[i], octets(holders[i]), new demo.dreal.decimal_real.Holder());
            if (h == null) continue;
            if (!held(h.d).equals("12.5") || h.hasE()) fail(names[i] + " Holder: " + h);
            byte[] out = encode(names[i] + " Holder", per[i], h);
            if (out != null && !hex(out).equals(holders[i])) fail(names[i] + " Holder: encodes as " + hex(out));
        }

        Coder json = demo.dreal.Dreal.getJSONCoder();
        String[][] jsonRows = {
            {"number", "12.5", "12.5", "12.5"},
            {"exponent", "125e-1", "12.5", "12.5"},
            {"beyond a double", "1E+400", "1E+400", "1E+400"},
            {"digits as they stand", "123.450", "123.45", "123.450"},
            {"zero", "0.000", "0", "0"},
            {"minus zero as a number", "-0.0", "-0.0", "\"-0\""},
            {"minus zero", "\"-0\"", "-0.0", "\"-0\""},
            {"minus infinity", "\"-INF\"", "-Infinity", "\"-INF\""},
            {"not a number", "\"NaN\"", "NaN", "\"NaN\""},
        };
        for (String[] row : jsonRows) textRow("JSON " + row[0], json, row[1], row[2], row[3]);
        refused("JSON huge exponent", json, "1E+200000".getBytes(StandardCharsets.UTF_8));
        refused("JSON other string", json, "\"12.5\"".getBytes(StandardCharsets.UTF_8));
        demo.dreal.decimal_real.Holder jh = (demo.dreal.decimal_real.Holder) decode(
            "JSON Holder", json, "{\"e\":\"INF\",\"d\":0.25}".getBytes(StandardCharsets.UTF_8),
            new demo.dreal.decimal_real.Holder());
        if (jh != null) {
            if (!held(jh.d).equals("0.25") || !jh.hasE() || !held(jh.e).equals("Infinity"))
                fail("JSON Holder: " + jh);
            byte[] out = encode("JSON Holder", json, jh);
            String text = out == null ? null : new String(out, StandardCharsets.UTF_8);
            if (out != null && !text.equals("{\"d\":0.25,\"e\":\"INF\"}")) fail("JSON Holder: encodes as " + text);
        }

        Coder xer = xerCoder = demo.dreal.Dreal.getXERCoder();
        textRow("XER number", xer, "<Dec>12.50</Dec>", "12.5", "<Dec>1.25E1</Dec>");
        textRow("XER zero", xer, "<Dec>0.0</Dec>", "0", "<Dec>0</Dec>");
        textRow("XER minus zero", xer, "<Dec>-0</Dec>", "-0.0", "<Dec>-0</Dec>");
        textRow("XER small", xer, "<Dec>1E-400</Dec>", "1E-400", "<Dec>1E-400</Dec>");
        textRow("XER infinity", xer, "<Dec><PLUS-INFINITY/></Dec>", "Infinity", "<Dec><PLUS-INFINITY/></Dec>");

        if (failures > 0) {
            System.out.println(failures + " failure(s)");
            System.exit(1);
        }
        System.out.println("all passed");
    }
}
