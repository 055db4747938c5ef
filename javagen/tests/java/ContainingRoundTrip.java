// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-containing.asn
// (package demo.ct.bercontaining): OCTET STRING and BIT STRING containers of a contained
// value. With the coder's option for contained values on, a value encodes into its container
// (X.690 8.7 and 8.6 around the contained value's own encoding: for a BIT STRING an initial
// octet 0 first), under the current rule without ENCODED BY and under the named rule with
// it; decoding gives the contained value back, which must fill the container exactly. With
// the option off, or octets given, the octets are written and kept as they are. Prints
// "ContainingRoundTrip: passed" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.Coder;
import com.vyr.coders.EncoderException;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import com.vyr.util.ExceptionDescriptor;
import demo.ct.bercontaining.*;

public class ContainingRoundTrip extends BerChecks {
    interface Rule {
        int encode(BerCoder coder, EncoderOutput sink) throws Exception;
    }

    static BerCoder withValues(BerCoder coder) {
        coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
        return coder;
    }

    static void encodesUnder(String what, boolean der, Rule rule, String expected) {
        BerCoder coder = withValues(der ? new DerCoder() : new BerCoder());
        encodes(what + (der ? " (DER)" : " (BER)"), sink -> rule.encode(coder, sink), expected);
    }

    // Decodes with the option on (or off) for contained values.
    static AbstractData decodesWith(String what, boolean values, Decoder decoder, String input) {
        return decodes(what, (coder, source, tag) -> {
            if (values) coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
            return decoder.decode(coder, source, tag);
        }, input);
    }

    // The decoder with the option on.
    static Decoder on(Decoder decoder) {
        return (coder, source, tag) -> {
            coder.enableOption(Coder.cENCDEC_CONTAINED_VALUE);
            return decoder.decode(coder, source, tag);
        };
    }

    static void encoderRefuses(String what, Rule rule, ExceptionDescriptor expected) {
        try {
            rule.encode(withValues(new BerCoder()), new EncoderOutput());
            fail(what + ": nothing was thrown");
        } catch (EncoderException e) {
            if (expected != null && e.getDescriptor() != expected) fail(what + ": " + e.getMessage() + " instead of " + expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static final Decoder WRAPPED = (coder, source, tag) -> new Wrapped().decode(coder, source, tag);
    static final Decoder BITS = (coder, source, tag) -> new Bits().decode(coder, source, tag);
    static final Decoder PLAIN = (coder, source, tag) -> new Plain().decode(coder, source, tag);
    static final Decoder VIA_DER = (coder, source, tag) -> new ViaDer().decode(coder, source, tag);
    static final Decoder VIA_BER = (coder, source, tag) -> new ViaBer().decode(coder, source, tag);
    static final Decoder VIA_OER = (coder, source, tag) -> new ViaOer().decode(coder, source, tag);
    static final Decoder HOLDER = (coder, source, tag) -> new Holder().decode(coder, source, tag);

    // The PDU encoder of the value for the coder's rule (encode(BerCoder, ...) or
    // encode(DerCoder, ...)); its failure is thrown as it is.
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

    // Encodes under both rules to the same octets, decodes them back to an equal value.
    static void roundTrip(String what, AbstractData value, Decoder decoder, String expected) {
        encodesUnder(what, false, rule(value), expected);
        encodesUnder(what, true, rule(value), expected);
        same(what + ", decoded", decodesWith(what, true, decoder, expected), value);
    }

    static String held(AbstractData value) {
        byte[] octets = value == null ? null : ((AbstractOpenType) value).getEncodedValue();
        return octets == null ? "(none)" : hex(octets);
    }

    public static void main(String[] args) {
        // Rec { a 5, b TRUE } is 30 06 80 01 05 81 01 FF: a PDU contained in an OCTET STRING
        // (04 08) and in a BIT STRING (03 09 00, no unused bits).
        String rec = "30 06 80 01 05 81 01 FF";
        roundTrip("a PDU in an OCTET STRING", new Wrapped(new Rec(5, true)), WRAPPED, "04 08 " + rec);
        roundTrip("a PDU in a BIT STRING", new Bits(new Rec(5, true)), BITS, "03 09 00 " + rec);

        // Def { a 5, b FALSE }: BER writes b (30 06 80 01 05 81 01 00), DER leaves the
        // default out (30 03 80 01 05). Without ENCODED BY the coder's own rule decides;
        // ENCODED BY DER and BER decide under either coder.
        String berDef = "04 08 30 06 80 01 05 81 01 00";
        String derDef = "04 05 30 03 80 01 05";
        Plain plain = new Plain(new Def(5, false));
        encodesUnder("no ENCODED BY", false, rule(plain), berDef);
        encodesUnder("no ENCODED BY", true, rule(plain), derDef);
        ViaDer viaDer = new ViaDer(new Def(5, false));
        encodesUnder("ENCODED BY DER", false, rule(viaDer), derDef);
        encodesUnder("ENCODED BY DER", true, rule(viaDer), derDef);
        ViaBer viaBer = new ViaBer(new Def(5, false));
        encodesUnder("ENCODED BY BER", false, rule(viaBer), berDef);
        encodesUnder("ENCODED BY BER", true, rule(viaBer), berDef);
        same("ENCODED BY DER, decoded", decodesWith("ENCODED BY DER", true, VIA_DER, derDef), viaDer);
        same("ENCODED BY BER, decoded", decodesWith("ENCODED BY BER", true, VIA_BER, berDef), viaBer);
        same("no ENCODED BY, decoded from DER", decodesWith("no ENCODED BY", true, PLAIN, derDef), plain);

        // Types that are no PDU, as components: w INTEGER 300 in [0] (80 04 02 02 01 2C),
        // s SET { x 1, y TRUE } in [1] (81 08 31 06 80 01 01 81 01 FF), b INTEGER 7 in a
        // BIT STRING [2] (82 04 00 02 01 07).
        Holder holder = new Holder(new Holder.W(new TypeForValue7(300)), new Holder.S(new TypeForValue8(1, true)),
                                   new Holder.B(new TypeForValue9(7)));
        roundTrip("components that are no PDU", holder, HOLDER,
                  "30 16 80 04 02 02 01 2C 81 08 31 06 80 01 01 81 01 FF 82 04 00 02 01 07");
        // A constructed container is read whole (BER): the INTEGER's octets in two segments.
        same("a constructed container",
             decodesWith("a constructed container", true, HOLDER, "30 80 A0 80 04 02 02 02 04 02 01 2C 00 00 00 00"),
             new Holder(new Holder.W(new TypeForValue7(300))));

        // The option off: the octets are kept, not decoded, and written back as they are.
        AbstractData kept = decodesWith("the option off", false, WRAPPED, "04 08 " + rec);
        same("the option off, octets", held(kept), rec);
        if (kept != null) same("the option off, no value", ((Wrapped) kept).getDecodedValue(), null);
        AbstractData keptBits = decodesWith("the option off, BIT STRING", false, BITS, "03 04 03 0A FF F8");
        if (keptBits != null) {
            same("the option off, bits", held(keptBits), "0A FF F8");
            same("the option off, bit count", ((Bits) keptBits).getSize(), 21);
            encodesUnder("stored bits", true, rule(keptBits), "03 04 03 0A FF F8");
        }
        // Octets given win over a contained value; with the option off the value is not
        // encoded, and without octets that is refused.
        Wrapped both = new Wrapped(octets("02 01 07"));
        both.setDecodedValue(new Rec(5, true));
        encodesUnder("octets given", false, rule(both), "04 03 02 01 07");
        encodes("the option off", sink -> new Wrapped(octets(rec)).encode(new BerCoder(), sink), "04 08 " + rec);
        try {
            new Wrapped(new Rec(5, true)).encode(new BerCoder(), new EncoderOutput());
            fail("a contained value with the option off: nothing was thrown");
        } catch (EncoderException expected) {
        }

        // A rule whose methods this run does not write: refused when encoding, octets kept
        // when decoding.
        encoderRefuses("ENCODED BY OER without -oer", rule(new ViaOer(new Rec(5, true))),
                       ExceptionDescriptor._contconstr_coder_error);
        AbstractData oer = decodesWith("ENCODED BY OER without -oer", true, VIA_OER, "04 03 01 02 03");
        same("ENCODED BY OER without -oer, octets", held(oer), "01 02 03");

        // Contents that do not fill the container, run past it, carry unused bits or are of
        // another type.
        refused("contents ending before the container", on(WRAPPED), "04 09 " + rec + " 00", ExceptionDescriptor._inval_enc);
        refused("contents running past the container", on(WRAPPED), "04 07 30 06 80 01 05 81 01", null);
        refused("unused bits in the container", on(BITS), "03 09 03 30 06 80 01 05 81 01 F8", ExceptionDescriptor._bit_str_comp);
        refused("contents of another type", on(WRAPPED), "04 03 02 01 05", null);

        if (failures > 0) {
            System.out.println("ContainingRoundTrip: " + failures + " failures");
            System.exit(1);
        }
        System.out.println("ContainingRoundTrip: passed");
    }
}
