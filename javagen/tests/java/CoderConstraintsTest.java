// Constraints at run time over testdata/java/coder-constraints.asn (package
// demo.k.coderconstraints, written with -toed -ber -per -constraints). A project coder encodes
// P { x 500 } (INTEGER (-180..180)) as X.690 gives it (30 04 80 02 01 F4) until its encoder's
// constraints are enabled; then P's validate() refuses it, and a decoder with its constraints
// enabled refuses the same octets. Under PER the coder methods themselves cannot encode a
// value outside the range. Sized's carrier (SIZE (3)) is checked by the coder methods, in
// both directions, unless the coder turns its checks off. Prints "CoderConstraintsTest:
// passed" or the failures and exits 1.
import com.vyr.asn1.*;
import demo.k.coderconstraints.*;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

public class CoderConstraintsTest {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static void check(boolean condition, String what) {
        if (!condition) fail(what);
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }

    static byte[] octets(String hex) {
        String digits = hex.replace(" ", "");
        byte[] bytes = new byte[digits.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    interface Action {
        void run() throws Exception;
    }

    static void refused(Class<? extends Exception> expected, Action action, String what) {
        try {
            action.run();
            fail(what + ": nothing was refused");
        } catch (Exception e) {
            if (!expected.isInstance(e)) fail(what + ": " + e);
        }
    }

    static String encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        coder.encode(value, out);
        return hex(out.toByteArray());
    }

    static AbstractData decode(Coder coder, String input, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(octets(input)), prototype);
    }

    public static void main(String[] args) throws Exception {
        Coder ber = demo.k.K.getBERCoder();
        check(encode(ber, new P(500)).equals("30 04 80 02 01 F4"), "x 500 is encoded while the constraints are off");
        check(encode(ber, new P(-180)).equals("30 04 80 02 FF 4C"), "x -180: " + encode(ber, new P(-180)));
        ber.enableEncoderConstraints();
        refused(EncodeFailedException.class, () -> encode(ber, new P(500)), "x 500 with the encoder's constraints");
        check(encode(ber, new P(180)).equals("30 04 80 02 00 B4"), "x 180 is within the range");
        check(((P) decode(ber, "30 04 80 02 01 F4", new P())).getX() == 500, "decoded while the decoder's constraints are off");
        ber.enableDecoderConstraints();
        refused(DecodeFailedException.class, () -> decode(ber, "30 04 80 02 01 F4", new P()),
                "x 500 decoded with the decoder's constraints");
        check(((P) decode(ber, "30 04 80 02 FF 4C", new P())).getX() == -180, "x -180 passes the decoder's check");

        // PER: the range is part of the encoding (361 values in 9 bits, X.691 13.2.5), so x 500
        // cannot be written whatever the settings; x 0 is 180 from the lower bound.
        Coder uper = demo.k.K.getPERUnalignedCoder();
        check(encode(uper, new P(0)).equals("5A 00"), "x 0 under UNALIGNED PER: " + encode(uper, new P(0)));
        refused(EncodeFailedException.class, () -> encode(uper, new P(500)), "x 500 under PER");

        // The carrier's SIZE: Num 5 is 02 01 05 (3 octets), Num 300 02 02 01 2C (4).
        Coder sized = demo.k.K.getBERCoder();
        sized.enableContainedValueEncoding();
        sized.enableContainedValueDecoding();
        check(encode(sized, new Sized(new Num(5))).equals("04 03 02 01 05"), "a contained value of 3 octets");
        refused(EncodeFailedException.class, () -> encode(sized, new Sized(new Num(300))), "a contained value of 4 octets");
        refused(DecodeFailedException.class, () -> decode(sized, "04 04 02 02 01 2C", new Sized()), "4 octets decoded");
        sized.disableEncoderConstraints();
        sized.disableDecoderConstraints();
        check(encode(sized, new Sized(new Num(300))).equals("04 04 02 02 01 2C"), "the coder's own checks turned off");
        check(new Num(300).equals(((Sized) decode(sized, "04 04 02 02 01 2C", new Sized())).getDecodedValue()),
              "and decoded without them");
        if (failures > 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println("CoderConstraintsTest: passed");
    }
}
