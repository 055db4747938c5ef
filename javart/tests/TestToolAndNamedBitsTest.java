// Values of a BIT STRING type with named bits that differ only in trailing 0 bits are one
// value (the encoding rules add and remove such bits), other bit strings compare every
// significant bit; and the test program's runner: a coder that does not code a value at all
// skips it, a coder that fails counts.
import java.io.ByteArrayOutputStream;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.PrintStream;

import com.vyr.asn1.ASN1Project;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BitString;
import com.vyr.asn1.Coder;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.asn1.EncodeFailedException;
import com.vyr.asn1.EncodeNotSupportedException;
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.TestTool;
import com.vyr.asn1.TestValue;

public class TestToolAndNamedBitsTest {
    static class Named extends BitString {
        Named(byte[] value, int bits) {
            super(value, bits);
        }

        @Override
        public boolean hasNamedBits() {
            return true;
        }
    }

    static class Plain extends BitString {
        Plain(byte[] value, int bits) {
            super(value, bits);
        }
    }

    // Encodes by throwing the exception it was made with.
    static class Refusing extends Coder {
        final Exception thrown;

        Refusing(Exception thrown) {
            super(new ASN1Project() {});
            this.thrown = thrown;
        }

        @Override
        public String getRuleName() {
            return "R";
        }

        @Override
        public void encode(AbstractData value, OutputStream sink) throws EncodeFailedException, EncodeNotSupportedException {
            if (thrown instanceof EncodeNotSupportedException) throw (EncodeNotSupportedException) thrown;
            throw (EncodeFailedException) thrown;
        }

        @Override
        public AbstractData decode(InputStream source, AbstractData prototype) throws DecodeFailedException {
            throw new DecodeFailedException("not reached");
        }
    }

    public static void main(String[] args) throws Exception {
        byte[] c0 = {(byte) 0xC0};
        Check.isTrue(new Named(c0, 2).equals(new Named(c0, 8)), "named bits: '11'B and '11000000'B are one value");
        Check.equal(new Named(c0, 2).hashCode(), new Named(c0, 8).hashCode(), "... with one hash code");
        Check.isTrue(!new Named(c0, 2).equals(new Named(new byte[] {(byte) 0xE0}, 3)), "named bits: '11'B is not '111'B");
        Check.isTrue(!new Named(c0, 2).equals(new Named(new byte[] {(byte) 0x80}, 8)), "named bits: '11'B is not '1'B");
        Check.isTrue(!new Plain(c0, 2).equals(new Plain(c0, 8)), "without named bits '11'B and '11000000'B differ");
        Check.isTrue(new Plain(c0, 2).equals(new Plain(new byte[] {(byte) 0xFF}, 2)), "unused bits do not count");

        PrintStream saved = System.out;
        ByteArrayOutputStream printed = new ByteArrayOutputStream();
        System.setOut(new PrintStream(printed, true, "US-ASCII"));
        TestTool tool = new TestTool(new String[0]);
        try {
            tool.testValues(new Coder[] {new Refusing(new EncodeNotSupportedException("no methods")),
                                         new Refusing(new EncodeFailedException("broken"))},
                            new TestValue[] {new TestValue(new INTEGER(5), "p.M.v", "M.v", 0)}, false);
        } finally {
            System.setOut(saved);
        }
        String text = printed.toString("US-ASCII");
        Check.isTrue(text.contains("M.v [R]: skipped: no methods"), "a value the coder does not code is skipped: " + text);
        Check.isTrue(text.contains("M.v [R]: FAILED: broken"), "a failing coder counts: " + text);
        Check.isTrue(text.contains("2 value/coder pairs, 1 failed, 1 skipped"), "the summary: " + text);
        Check.equal(1, tool.getTestResults(), "only the failure is in the status");
        Check.done("TestToolAndNamedBitsTest");
    }
}
