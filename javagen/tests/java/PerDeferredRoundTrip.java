// Runs the PER methods that jalvern -toed -per writes for testdata/java/per-deferred.asn
// (package per_deferred.perdeferred): components whose decoding is deferred. The component's
// encode method keeps the complete encoding of its type's value (X.691 11.1: Inner {a 5,
// b TRUE} is 05 80 in both variants, a 0..255 number in one octet and the BOOLEAN bit;
// Count 5 in 0..7 is the three bits 101, A0); the encoders write it as an open-type field
// (11.2: a length determinant, octet-aligned in the aligned variant, and the octets), the
// decoders keep the octets undecoded and the decode method gives the value on request.
// Prints "ok" or the failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import per_deferred.perdeferred.*;

public class PerDeferredRoundTrip {
    static int failures = 0;

    interface Encoder {
        int encode(PerCoder coder, OutputBitStream sink) throws Exception;
    }

    interface Decoder {
        AbstractData decode(PerCoder coder, InputBitStream source) throws Exception;
    }

    static String hex(byte[] octets) {
        if (octets == null) return "null";
        StringBuilder text = new StringBuilder();
        for (byte b : octets) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    static byte[] bytes(String hex) {
        String[] parts = hex.trim().split("\\s+");
        byte[] octets = new byte[parts.length];
        for (int i = 0; i < parts.length; ++i) octets[i] = (byte) Integer.parseInt(parts[i], 16);
        return octets;
    }

    static void fail(String what) {
        System.out.println("FAILED: " + what);
        ++failures;
    }

    static void same(String what, Object got, Object expected) {
        if (got == null ? expected != null : !got.equals(expected)) fail(what + ": " + got + " instead of " + expected);
    }

    static void encodes(String what, boolean aligned, Encoder encoder, String expected) {
        try {
            PerCoder coder = new PerCoder(aligned);
            OutputBitStream sink = new OutputBitStream();
            int counted = encoder.encode(coder, sink);
            if (counted != sink.bitsWritten()) fail(what + ": counted " + counted + " bits, wrote " + sink.bitsWritten());
            coder.completeOuterLevelEncoding(sink);
            same(what, hex(sink.saveAsByteArray()), expected);
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static AbstractData decodes(String what, boolean aligned, Decoder decoder, String octets) {
        try {
            return decoder.decode(new PerCoder(aligned), new InputBitStream(bytes(octets)));
        } catch (Exception e) {
            fail(what + ": " + e);
            return null;
        }
    }

    static void refused(String what, boolean aligned, Decoder decoder, String octets) {
        try {
            decoder.decode(new PerCoder(aligned), new InputBitStream(bytes(octets)));
            fail(what + ": nothing was thrown");
        } catch (com.vyr.coders.DecoderException e) {
            // expected
        } catch (Exception e) {
            fail(what + ": " + e);
        }
    }

    static Inner inner(long a, boolean b) {
        return new Inner(a, b);
    }

    public static void main(String[] args) throws Exception {
        Coder[] rules = {per_deferred.Per_deferred.getPERAlignedCoder(), per_deferred.Per_deferred.getPERUnalignedCoder()};
        // The octets of each variant, aligned first.
        String[][] holders = {
            // preamble 1 (count present), flag 1, [pad] 02 05 80, 01 A0, tail 9 as 1001
            {"C0 02 05 80 01 A0 90", "C0 81 60 00 68 24"},
            // preamble 0, flag 1, [pad] 02 05 80, tail 1001
            {"40 02 05 80 90", "40 81 60 24"},
        };
        for (int v = 0; v < 2; ++v) {
            boolean aligned = v == 0;
            String variant = aligned ? " (aligned)" : " (unaligned)";
            Coder rule = rules[v];

            Holder h = new Holder();
            h.setFlag(new BOOLEAN(true));
            h.setLater(inner(5, true));
            h.encodeLater(rule);
            h.setCount(new Count(5));
            h.encodeCount(rule);
            h.setTail(9);
            same("later after encodeLater" + variant, hex(h.getEncodedLater()), "05 80");
            same("count after encodeCount" + variant, hex(h.getEncodedCount()), "A0");
            encodes("Holder" + variant, aligned, h::encode, holders[0][v]);
            Holder d = (Holder) decodes("Holder" + variant, aligned, (c, s) -> new Holder().decode(c, s), holders[0][v]);
            if (d != null) {
                same("decoded later" + variant, hex(d.getEncodedLater()), "05 80");
                same("decoded count" + variant, hex(d.getEncodedCount()), "A0");
                same("later before decodeLater" + variant, d.getLater(), null);
                d.decodeLater(rule);
                same("later after decodeLater" + variant, d.getLater(), inner(5, true));
                d.decodeCount(rule);
                same("count after decodeCount" + variant, d.getCount(), new Count(5));
                encodes("Holder decoded and written again" + variant, aligned, d::encode, holders[0][v]);
            }
            Holder without = new Holder();
            without.setFlag(new BOOLEAN(true));
            without.setLater(inner(5, true));
            without.encodeLater(rule);
            without.setTail(9);
            encodes("Holder without count" + variant, aligned, without::encode, holders[1][v]);
            Holder dw = (Holder) decodes("Holder without count" + variant, aligned, (c, s) -> new Holder().decode(c, s),
                    holders[1][v]);
            if (dw != null) same("absent count" + variant, dw.hasCount(), false);
            // The open-type field cut off inside its octets.
            refused("Holder whose later is cut off" + variant, aligned, (c, s) -> new Holder().decode(c, s),
                    aligned ? "C0 02 05" : "C0 81 60");

            // A value never encoded has no octets to write.
            Holder unencoded = new Holder();
            unencoded.setFlag(new BOOLEAN(true));
            unencoded.setLater(inner(5, true));
            unencoded.setTail(9);
            try {
                unencoded.encode(new PerCoder(aligned), new OutputBitStream());
                fail("a deferred component without octets was written" + variant);
            } catch (com.vyr.coders.EncoderException e) {
                // expected
            }

            // CHOICE: the index bit (1 of 0..1), then the open-type field.
            Pick pick = new Pick();
            pick.setLater(inner(5, true));
            pick.encodeLater(rule);
            String pickOctets = aligned ? "80 02 05 80" : "81 02 C0 00";
            encodes("Pick later" + variant, aligned, pick::encode, pickOctets);
            Pick dp = (Pick) decodes("Pick later" + variant, aligned, (c, s) -> new Pick().decode(c, s), pickOctets);
            if (dp != null) {
                same("Pick chooses later" + variant, dp.hasLater(), true);
                same("Pick later kept" + variant, hex(dp.getEncodedLater()), "05 80");
                dp.decodeLater(rule);
                same("Pick later decoded" + variant, dp.getChosenValue(), inner(5, true));
            }
            // now 2 in 0..3: index bit 0, then 10.
            Pick dn = (Pick) decodes("Pick now" + variant, aligned, (c, s) -> new Pick().decode(c, s), "40");
            if (dn != null) same("Pick now" + variant, dn.hasNow() ? dn.getNow().longValue() : -1L, 2L);

            // SIZE (0..3) OF: the count 2 in two bits, then each element's open-type field
            // (Inner {a 6, b FALSE} is 06 00).
            Many many = new Many();
            many.add(inner(6, false));
            many.add(inner(5, true));
            many.encode(rule, 0);
            many.encode(rule, 1);
            String manyOctets = aligned ? "80 02 06 00 02 05 80" : "80 81 80 00 81 60 00";
            encodes("Many" + variant, aligned, many::encode, manyOctets);
            Many dm = (Many) decodes("Many" + variant, aligned, (c, s) -> new Many().decode(c, s), manyOctets);
            if (dm != null) {
                same("Many size" + variant, dm.getSize(), 2);
                same("Many element 0" + variant, hex(dm.getEncoded(0)), "06 00");
                same("Many element 1" + variant, hex(dm.getEncoded(1)), "05 80");
                dm.decode(rule, 0);
                same("Many element 0 decoded" + variant, dm.get(0), inner(6, false));
                encodes("Many decoded and written again" + variant, aligned, dm::encode, manyOctets);
            }
        }
        if (failures > 0) System.exit(1);
        System.out.println("ok");
    }
}
