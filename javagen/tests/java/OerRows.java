// The checks of the OER tests of the generated methods: one value encoded under basic and
// canonical OER against the octets worked out from X.696 and decoded back, a value the
// encoder refuses, an input the decoder refuses with a DecoderException (never another
// exception). Each test program calls them and ends with OerRows.finish.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerCoder;

import java.util.Arrays;
import java.util.function.Supplier;

public class OerRows {
    private static int failures = 0;

    static void fail(String what) {
        System.out.println("FAIL: " + what);
        ++failures;
    }

    static byte[] octets(int... values) {
        byte[] bytes = new byte[values.length];
        for (int i = 0; i < values.length; ++i)
            bytes[i] = (byte) values[i];
        return bytes;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(String.format("%02X ", b & 0xFF));
        return text.toString().trim();
    }

    static OerCoder coder(boolean canonical) {
        OerCoder coder = new OerCoder();
        coder.setCanonical(canonical);
        return coder;
    }

    // One value: its encoding, the count of bits the encoder reports, the decoded value.
    static void row(String label, AbstractData value, Supplier<AbstractData> fresh, byte[] expected) {
        for (boolean canonical : new boolean[] {false, true}) {
            String where = label + (canonical ? " (canonical)" : " (basic)");
            try {
                OutputBitStream sink = new OutputBitStream();
                int bits = invokeEncode(value, coder(canonical), sink);
                byte[] got = sink.toByteArray();
                if (!Arrays.equals(got, expected))
                    fail(where + ": encoded " + hex(got) + ", expected " + hex(expected));
                if (bits != 8 * expected.length) fail(where + ": " + bits + " bits reported for " + expected.length + " octets");
                InputBitStream source = new InputBitStream(expected);
                AbstractData decoded = invokeDecode(fresh.get(), coder(canonical), source);
                if (!decoded.equals(value)) fail(where + ": decoded " + decoded + ", expected " + value);
                if (source.bitsLeft() != 0) fail(where + ": " + source.bitsLeft() + " bits left after decoding");
            } catch (Exception e) {
                fail(where + ": " + e);
            }
        }
    }

    // The PDU method, or the value method of a type that is no PDU (one that others use).
    static java.lang.reflect.Method method(AbstractData value, String pdu, String own, Class<?> stream) throws Exception {
        try {
            return value.getClass().getMethod(pdu, OerCoder.class, stream);
        } catch (NoSuchMethodException e) {
            return value.getClass().getMethod(own, OerCoder.class, stream);
        }
    }

    static int invokeEncode(AbstractData value, OerCoder coder, OutputBitStream sink) throws Exception {
        return (Integer) method(value, "encode", "encodeValue", OutputBitStream.class).invoke(value, coder, sink);
    }

    static AbstractData invokeDecode(AbstractData value, OerCoder coder, InputBitStream source) throws Exception {
        try {
            return (AbstractData) method(value, "decode", "decodeValue", InputBitStream.class).invoke(value, coder, source);
        } catch (java.lang.reflect.InvocationTargetException e) {
            throw (Exception) e.getCause();
        }
    }

    static void encodeFails(String label, AbstractData value) {
        try {
            invokeEncode(value, coder(false), new OutputBitStream());
            fail(label + ": encoded a value outside the range");
        } catch (java.lang.reflect.InvocationTargetException e) {
            if (!(e.getCause() instanceof EncoderException)) fail(label + ": " + e.getCause());
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    static void decodeFails(String label, AbstractData value, boolean canonical, byte[] input) {
        try {
            AbstractData decoded = invokeDecode(value, coder(canonical), new InputBitStream(input));
            fail(label + ": decoded " + decoded);
        } catch (DecoderException e) {
            // the expected outcome
        } catch (Exception e) {
            fail(label + ": " + e);
        }
    }

    // Every cut and every changed octet of a good encoding, under both variants: a value or a
    // DecoderException, never another exception.
    static void mutations(Supplier<AbstractData> fresh, byte[] good) {
        java.util.List<byte[]> inputs = new java.util.ArrayList<>();
        for (int n = 0; n < good.length; ++n)
            inputs.add(Arrays.copyOf(good, n));
        for (int i = 0; i < good.length; ++i)
            for (int change : new int[] {0x00, 0xFF, 0x80, 0x7F, good[i] ^ 0x01}) {
                byte[] bad = good.clone();
                bad[i] = (byte) change;
                inputs.add(bad);
            }
        for (byte[] input : inputs)
            for (boolean canonical : new boolean[] {false, true}) {
                try {
                    invokeDecode(fresh.get(), coder(canonical), new InputBitStream(input));
                } catch (DecoderException e) {
                    // refused, as it may be
                } catch (Throwable e) {
                    fail("decoding " + hex(input) + " as " + fresh.get().getClass().getSimpleName() + ": " + e);
                }
            }
    }

    static OerCoder coder(boolean canonical, boolean contained) {
        OerCoder coder = coder(canonical);
        if (contained) coder.enableOption(com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static byte[] encodeCounted(AbstractData value, OerCoder coder) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        int bits = invokeEncode(value, coder, sink);
        byte[] octets = sink.toByteArray();
        if (bits != octets.length * 8) fail(value.getClass().getSimpleName() + ": " + bits + " bits for " + octets.length + " octets");
        return octets;
    }

    // The value encodes to the octets under both variants with the option on; decoded with
    // the option on, the container holds the octets and a contained value that encodes to
    // the same contents; with the option off, the octets alone.
    static void containedRow(String label, com.vyr.asn1.AbstractOpenType value, Supplier<com.vyr.asn1.AbstractOpenType> fresh, byte[] expected, byte[] contents) {
        for (boolean canonical : new boolean[] {false, true}) {
            String where = label + (canonical ? " (canonical)" : " (basic)");
            try {
                byte[] got = encodeCounted(value, coder(canonical, true));
                if (!Arrays.equals(got, expected)) fail(where + ": encoded " + hex(got) + ", expected " + hex(expected));
                InputBitStream source = new InputBitStream(expected);
                com.vyr.asn1.AbstractOpenType decoded = (com.vyr.asn1.AbstractOpenType) invokeDecode(fresh.get(), coder(canonical, true), source);
                if (source.bitsLeft() != 0) fail(where + ": bits left");
                if (!Arrays.equals(decoded.getEncodedValue(), contents)) fail(where + ": decoded octets " + hex(decoded.getEncodedValue()));
                if (decoded.getDecodedValue() == null) {
                    fail(where + ": no contained value decoded");
                } else {
                    com.vyr.asn1.AbstractOpenType again = fresh.get();
                    again.setDecodedValue(decoded.getDecodedValue());
                    byte[] reencoded = encodeCounted(again, coder(canonical, true));
                    if (!Arrays.equals(reencoded, expected)) fail(where + ": the contained value encodes to " + hex(reencoded));
                }
                com.vyr.asn1.AbstractOpenType kept = (com.vyr.asn1.AbstractOpenType) invokeDecode(fresh.get(), coder(canonical, false), new InputBitStream(expected));
                if (kept.getDecodedValue() != null) fail(where + ": a contained value decoded with the option off");
                if (!Arrays.equals(kept.getEncodedValue(), contents)) fail(where + ": octets kept " + hex(kept.getEncodedValue()));
            } catch (Exception e) {
                fail(where + ": " + e);
            }
        }
    }

    static void finish(String program) {
        if (failures == 0) System.out.println(program + ": passed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
