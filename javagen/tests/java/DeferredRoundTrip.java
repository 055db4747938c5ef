// Runs the BER and DER methods that jalvern -toed writes for testdata/java/ber-deferred.asn
// (package demo.df.berdeferred): components whose decoding is deferred. The application
// encodes a deferred value with the component's encode method (the type's own encoding,
// X.690 8.1 to 8.9); the encoder writes that encoding as an open type inside the
// component's tags, the identifier octets replaced by an implicit tag ([5] for UNIVERSAL 2,
// X.690 8.14.3), wrapped by an explicit one (8.14.2). The decoder keeps the octets undecoded,
// with the type's own identifier back in place of an implicit tag, and the component's
// decode method gives the value on request. Prints "DeferredRoundTrip: passed" or the
// failures and exits 1.
import com.vyr.asn1.*;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import demo.df.berdeferred.*;

public class DeferredRoundTrip extends BerChecks {
    static final String INNER_5 = "30 06 02 01 05 01 01 FF";   // Inner {a 5, b TRUE}
    static final String INNER_6 = "30 06 02 01 06 01 01 00";   // Inner {a 6, b FALSE}

    static Inner inner(long a, boolean b) {
        return new Inner(new INTEGER(a), new BOOLEAN(b));
    }

    static Holder holder(Coder coder, boolean boxed) throws Exception {
        Holder h = new Holder();
        h.setId(new INTEGER(1));
        h.setLater(inner(5, true));
        h.encodeLater(coder);
        if (boxed) {
            h.setBoxed(inner(5, true));
            h.encodeBoxed(coder);
        }
        h.setCount(new Count(5));
        h.encodeCount(coder);
        h.setWrapped(new Count(5));
        h.encodeWrapped(coder);
        h.setTail(new OctetString(new byte[] {0x0A}));
        return h;
    }

    // The component's kept octets, and its value once decoded on request.
    static void keeps(String what, byte[] kept, String expected) {
        if (kept == null) fail(what + ": no octets kept");
        else same(what + " keeps", hex(kept), expected);
    }

    public static void main(String[] args) throws Exception {
        Coder ber = demo.df.Df.getBERCoder();
        Coder der = demo.df.Df.getDERCoder();

        // The deferred component's own encode method gives its type's encoding.
        Holder h = holder(ber, true);
        keeps("later after encodeLater", h.getEncodedLater(), INNER_5);
        keeps("count after encodeCount", h.getEncodedCount(), "02 01 05");

        // id, later as it stands, [APPLICATION 3] around boxed, [5] in place of 02, [6] around
        // wrapped, tail: 3 + 8 + 10 + 3 + 5 + 3 = 32 octets of contents.
        String full = "30 20 02 01 01 " + INNER_5 + " 63 08 " + INNER_5 + " 85 01 05 A6 03 02 01 05 04 01 0A";
        Holder hb = h;
        encodes("Holder (BER)", s -> hb.encode(new BerCoder(), s), full);
        encodes("Holder (DER)", s -> hb.encode(new DerCoder(), s), full);
        Holder without = holder(der, false);
        String shorter = "30 16 02 01 01 " + INNER_5 + " 85 01 05 A6 03 02 01 05 04 01 0A";
        encodes("Holder without boxed (DER)", s -> without.encode(new DerCoder(), s), shorter);

        Holder d = (Holder) decodes("Holder", (c, s, t) -> new Holder().decode(c, s, t), full);
        if (d != null) {
            keeps("decoded later", d.getEncodedLater(), INNER_5);
            keeps("decoded boxed", d.getEncodedBoxed(), INNER_5);
            keeps("decoded count", d.getEncodedCount(), "02 01 05");
            keeps("decoded wrapped", d.getEncodedWrapped(), "02 01 05");
            same("later before decodeLater", d.getLater(), null);
            d.decodeLater(ber);
            same("later after decodeLater", d.getLater(), inner(5, true));
            d.decodeBoxed(der);
            same("boxed after decodeBoxed", d.getBoxed(), inner(5, true));
            d.decodeCount(ber);
            same("count after decodeCount", d.getCount(), new Count(5));
            d.decodeWrapped(ber);
            same("wrapped after decodeWrapped", d.getWrapped(), new Count(5));
            encodes("Holder decoded and written again", s -> d.encode(new BerCoder(), s), full);
        }

        // Indefinite lengths (X.690 8.1.3.6): later's own encoding is kept as received, the
        // explicit tags' end-of-contents octets are read around the kept value.
        String indefinite = "30 80 02 01 01 30 80 02 01 05 01 01 FF 00 00 63 80 " + INNER_5
                + " 00 00 85 01 05 A6 80 02 01 05 00 00 24 80 04 01 0A 00 00 00 00";
        Holder di = (Holder) decodes("Holder, indefinite lengths", (c, s, t) -> new Holder().decode(c, s, t), indefinite);
        if (di != null) {
            keeps("indefinite later", di.getEncodedLater(), "30 80 02 01 05 01 01 FF 00 00");
            keeps("indefinite boxed", di.getEncodedBoxed(), INNER_5);
            keeps("indefinite wrapped", di.getEncodedWrapped(), "02 01 05");
            di.decodeLater(ber);
            same("indefinite later decoded", di.getLater(), inner(5, true));
            encodes("Holder read with indefinite lengths, written again (BER)", s -> di.encode(new BerCoder(), s),
                    "30 22 02 01 01 30 80 02 01 05 01 01 FF 00 00 63 08 " + INNER_5
                            + " 85 01 05 A6 03 02 01 05 04 01 0A");
        }
        // An INTEGER is primitive (X.690 8.3.1), under an implicit tag too.
        refused("Holder whose count is in the constructed form", (c, s, t) -> new Holder().decode(c, s, t),
                "30 16 02 01 01 " + INNER_5 + " A5 01 05 A6 03 02 01 05 04 01 0A", null);
        refused("Holder whose count has the tag of its type", (c, s, t) -> new Holder().decode(c, s, t),
                "30 16 02 01 01 " + INNER_5 + " 02 01 05 A6 03 02 01 05 04 01 0A", null);
        refused("Holder whose later runs past its end", (c, s, t) -> new Holder().decode(c, s, t),
                "30 08 02 01 01 " + INNER_5, null);

        // A deferred value never encoded has no octets to write.
        Holder unencoded = new Holder();
        unencoded.setId(new INTEGER(1));
        unencoded.setLater(inner(5, true));
        unencoded.setCount(new Count(5));
        unencoded.setWrapped(new Count(5));
        unencoded.setTail(new OctetString(new byte[] {0x0A}));
        try {
            unencoded.encode(new BerCoder(), new EncoderOutput());
            fail("a deferred component without octets was written");
        } catch (com.vyr.coders.EncoderException e) {
            if (!e.getMessage().contains("deferred component")) fail("unencoded deferred component: " + e.getMessage());
        }

        // CHOICE: [1] replaces the SEQUENCE identifier (constructed kept, A1); decoding puts 30 back.
        Pick pick = new Pick();
        pick.setLater(inner(5, true));
        pick.encodeLater(ber);
        encodes("Pick later", s -> pick.encode(new BerCoder(), s), "A1 06 02 01 05 01 01 FF");
        encodes("Pick later (DER)", s -> pick.encode(new DerCoder(), s), "A1 06 02 01 05 01 01 FF");
        Pick dp = (Pick) decodes("Pick later", (c, s, t) -> new Pick().decode(c, s, t), "A1 06 02 01 05 01 01 FF");
        if (dp != null) {
            same("Pick chooses later", dp.hasLater(), true);
            keeps("Pick later", dp.getEncodedLater(), INNER_5);
            dp.decodeLater(ber);
            same("Pick later decoded", dp.getChosenValue(), inner(5, true));
        }
        Pick dn = (Pick) decodes("Pick now", (c, s, t) -> new Pick().decode(c, s, t), "80 01 07");
        if (dn != null) same("Pick now", dn.getChosenValue(), new INTEGER(7));

        // Lists: the elements' own encodings in order; under DER a SET OF orders them by their
        // encodings (X.690 11.6), a SEQUENCE OF keeps the order.
        Many many = new Many();
        many.add(inner(6, false));
        many.add(inner(5, true));
        many.encode(ber, 0);
        many.encode(ber, 1);
        encodes("Many (DER)", s -> many.encode(new DerCoder(), s), "30 10 " + INNER_6 + " " + INNER_5);
        Bag bag = new Bag();
        bag.add(inner(6, false));
        bag.add(inner(5, true));
        bag.encode(ber, 0);
        bag.encode(ber, 1);
        encodes("Bag (BER)", s -> bag.encode(new BerCoder(), s), "31 10 " + INNER_6 + " " + INNER_5);
        encodes("Bag (DER)", s -> bag.encode(new DerCoder(), s), "31 10 " + INNER_5 + " " + INNER_6);
        Many dm = (Many) decodes("Many", (c, s, t) -> new Many().decode(c, s, t), "30 10 " + INNER_6 + " " + INNER_5);
        if (dm != null) {
            same("Many size", dm.getSize(), 2);
            keeps("Many element 0", dm.getEncoded(0), INNER_6);
            keeps("Many element 1", dm.getEncoded(1), INNER_5);
            dm.decode(der, 1);
            same("Many element 1 decoded", dm.get(1), inner(5, true));
            encodes("Many decoded and written again", s -> dm.encode(new BerCoder(), s), "30 10 " + INNER_6 + " " + INNER_5);
        }
        refused("Many with an end-of-contents for an element", (c, s, t) -> new Many().decode(c, s, t),
                "30 02 00 00", null);

        if (failures == 0)
            System.out.println("DeferredRoundTrip: passed");
        else
            System.exit(1);
    }
}
