// Runs the BER and DER methods that jalvern -toed writes for
// testdata/java/ber-containing-sizes.asn (package demo.cs.bercontainingsizes): carriers of a
// contained INTEGER whose own SIZE constraint bounds the octets (OCTET STRING) or bits (BIT
// STRING) of the contained encoding. A length inside the SIZE encodes to the octets of X.690
// 8.7 (8.6 for a BIT STRING, initial octet 0) around the INTEGER's 8.3 encoding and decodes
// back; one just outside is refused with the size-constraint descriptor both when encoding
// and when decoding, unless the coder is told to leave constraints unchecked; an extensible
// SIZE allows lengths outside its root. Prints "ContainingSizeRoundTrip: passed" or the
// failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.cs.bercontainingsizes.*;

public class ContainingSizeRoundTrip extends BerChecks {
    interface Rule {
        int encode(BerCoder coder, EncoderOutput sink) throws Exception;
    }

    static BerCoder withValues(BerCoder coder) {
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    // The PDU encoder of the value for the coder's rule; its failure is thrown as it is.
    static Rule rule(AbstractData value) {
        return (coder, sink) -> {
            Class<?> rule = coder instanceof DerCoder ? DerCoder.class : BerCoder.class;
            try {
                return (Integer) value.getClass().getMethod("encode", rule, EncoderOutput.class).invoke(value, coder, sink);
            } catch (java.lang.reflect.InvocationTargetException e) {
                throw (Exception) e.getCause();
            }
        };
    }

    static Decoder withValues(Decoder decoder, boolean unchecked) {
        return (coder, source, tag) -> {
            coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
            if (unchecked) coder.enableOption(Coder.cNOCONSTRAIN);
            return decoder.decode(coder, source, tag);
        };
    }

    // Encodes under BER and DER to the octets and decodes them back to an equal value.
    static void inside(String what, AbstractData value, Decoder decoder, String expected) {
        for (boolean der : new boolean[] {false, true}) {
            BerCoder coder = withValues(der ? new DerCoder() : new BerCoder());
            encodes(what + (der ? " (DER)" : " (BER)"), sink -> rule(value).encode(coder, sink), expected);
        }
        same(what + ", decoded", decodes(what, withValues(decoder, false), expected), value);
    }

    // The value is refused by the encoders of both rules with the size-constraint descriptor
    // and the length in the message; with the checks off it encodes to `octets` all the
    // same, which the decoder refuses in turn unless its checks are off too.
    static void outside(String what, AbstractData value, Decoder decoder, String octets, String length) {
        for (boolean der : new boolean[] {false, true}) {
            String rule = what + (der ? " (DER)" : " (BER)");
            try {
                rule(value).encode(withValues(der ? new DerCoder() : new BerCoder()), new EncoderOutput());
                fail(rule + ": nothing was thrown");
            } catch (EncoderException e) {
                if (e.getDescriptor() != ExceptionDescriptor._sizeConstraint)
                    fail(rule + ": " + e.getMessage() + " instead of the size constraint");
                else if (!e.getMessage().contains("length = " + length))
                    fail(rule + ": " + e.getMessage() + " does not give length = " + length);
            } catch (Exception e) {
                fail(rule + ": " + e);
            }
            BerCoder unchecked = withValues(der ? new DerCoder() : new BerCoder());
            unchecked.enableOption(Coder.cNOCONSTRAIN);
            encodes(rule + ", unchecked", sink -> rule(value).encode(unchecked, sink), octets);
        }
        refused(what + ", decoded", withValues(decoder, false), octets, ExceptionDescriptor._sizeConstraint);
        same(what + ", decoded unchecked", decodes(what, withValues(decoder, true), octets), value);
    }

    static final Decoder RANGE = (coder, source, tag) -> new Range().decode(coder, source, tag);
    static final Decoder FIXED = (coder, source, tag) -> new Fixed().decode(coder, source, tag);
    static final Decoder EXT = (coder, source, tag) -> new Ext().decode(coder, source, tag);
    static final Decoder BITS = (coder, source, tag) -> new Bits().decode(coder, source, tag);

    public static void main(String[] args) {
        // SIZE(4..5): 300 (02 02 01 2C) and 70000 (02 03 01 11 70) fit; 5 (02 01 05) is one
        // octet short, 16777216 (02 04 01 00 00 00) one octet over.
        inside("4 octets in SIZE(4..5)", new Range(new TypeForValue1(300)), RANGE, "04 04 02 02 01 2C");
        inside("5 octets in SIZE(4..5)", new Range(new TypeForValue1(70000)), RANGE, "04 05 02 03 01 11 70");
        outside("3 octets in SIZE(4..5)", new Range(new TypeForValue1(5)), RANGE, "04 03 02 01 05", "3");
        outside("6 octets in SIZE(4..5)", new Range(new TypeForValue1(16777216)), RANGE, "04 06 02 04 01 00 00 00", "6");

        // SIZE(3): exactly 3 octets.
        inside("3 octets in SIZE(3)", new Fixed(new TypeForValue2(5)), FIXED, "04 03 02 01 05");
        outside("4 octets in SIZE(3)", new Fixed(new TypeForValue2(300)), FIXED, "04 04 02 02 01 2C", "4");

        // SIZE(3, ...): the root and beyond.
        inside("3 octets in SIZE(3, ...)", new Ext(new TypeForValue3(5)), EXT, "04 03 02 01 05");
        inside("4 octets in SIZE(3, ...)", new Ext(new TypeForValue3(300)), EXT, "04 04 02 02 01 2C");
        inside("6 octets in SIZE(3, ...)", new Ext(new TypeForValue3(16777216)), EXT, "04 06 02 04 01 00 00 00");

        // BIT STRING SIZE(32..40): the bits of the contents, not counting the initial octet.
        inside("32 bits in SIZE(32..40)", new Bits(new TypeForValue4(300)), BITS, "03 05 00 02 02 01 2C");
        inside("40 bits in SIZE(32..40)", new Bits(new TypeForValue4(70000)), BITS, "03 06 00 02 03 01 11 70");
        outside("24 bits in SIZE(32..40)", new Bits(new TypeForValue4(5)), BITS, "03 04 00 02 01 05", "24");
        outside("48 bits in SIZE(32..40)", new Bits(new TypeForValue4(16777216)), BITS, "03 07 00 02 04 01 00 00 00", "48");

        // With the option for contained values off only the octets are kept: no contents, no
        // check of the stored octets against the SIZE.
        AbstractData kept = decodes("stored octets", (coder, source, tag) -> new Fixed().decode(coder, source, tag),
                                    "04 04 02 02 01 2C");
        if (kept != null) same("stored octets", hex(((Fixed) kept).getEncodedValue()), "02 02 01 2C");

        if (failures > 0) {
            System.out.println("ContainingSizeRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingSizeRoundTrip: passed");
    }
}
