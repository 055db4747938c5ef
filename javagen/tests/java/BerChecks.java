// The checks that the BER round-trip programs share: the octets an encoder writes compared
// with those worked out by hand, the value decoded from given octets (all of them read),
// refusals with their descriptor, and the failure count each program ends with.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.DecoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.util.ExceptionDescriptor;

class BerChecks {
    static int failures = 0;

    interface Encoder {
        int encode(EncoderOutput sink) throws Exception;
    }

    interface Decoder {
        AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws Exception;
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

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static void encodes(String what, Encoder encoder, String expected) {
        try {
            EncoderOutput sink = new EncoderOutput();
            int count = encoder.encode(sink);
            String got = hex(sink.toByteArray());
            if (!got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
            if (count != octets(expected).length) fail(what + ": the method counts " + count + " octets");
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static AbstractData decodes(String what, Decoder decoder, String input) {
        try {
            byte[] bytes = octets(input);
            DecoderInput source = new DecoderInputByteBuffer(bytes);
            int tag = source.decodeTagLength();
            AbstractData value = decoder.decode(new BerCoder(), source, tag);
            if (source.position() != bytes.length) fail(what + ": " + (bytes.length - source.position()) + " octets left");
            return value;
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    // Expects the input refused with a DecoderException, of the descriptor when one is named.
    static void refused(String what, Decoder decoder, String input, ExceptionDescriptor expected) {
        refusedUnder(new BerCoder(), what, decoder, input, expected);
    }

    // As refused, with the decoder handed the given coder (a DerCoder for DER input).
    static void refusedUnder(BerCoder coder, String what, Decoder decoder, String input, ExceptionDescriptor expected) {
        try {
            DecoderInput source = new DecoderInputByteBuffer(octets(input));
            int tag = source.decodeTagLength();
            decoder.decode(coder, source, tag);
            fail(what + ": nothing was thrown");
        } catch (DecoderException e) {
            if (expected != null && e.getDescriptor() != expected) fail(what + ": " + e.getMessage() + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static void same(String what, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
    }
}
