// The relay of extensions under OER (testdata/java/oer-relay.asn written -relaySafe): an
// older SEQUENCE, SET or CHOICE type decodes the octets of a newer version, keeps the
// extension additions and the alternative that it does not know, and encodes them back to
// the same octets (X.696 16.4 and 16.5: the bitmap of every addition, known or not, then
// each present one as an open type; 20.2: an alternative's tag, then an extension
// alternative's value as an open type). Extensions kept by another coder are refused.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.BOOLEAN;
import com.vyr.asn1.IA5String;
import com.vyr.asn1.UNSIGNED;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.oer.OerCoder;
import demo.oer.oerrelay.*;

import java.util.Arrays;
import java.util.function.Supplier;

public class OerRelayTest {
    static byte[] encode(AbstractData value, boolean canonical) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        int bits = OerRows.invokeEncode(value, OerRows.coder(canonical), sink);
        byte[] octets = sink.toByteArray();
        if (bits != 8 * octets.length) throw new AssertionError(bits + " bits reported for " + octets.length + " octets");
        return octets;
    }

    // The newer value encodes to the octets; the older type decodes them, keeps what it does
    // not know (its count of relayed positions given) and writes the same octets again,
    // under both variants; a decoded value whose copy is written once more gives them too.
    static AbstractData relayed(String label, AbstractData newer, Supplier<AbstractData> older, int unknown, byte[] expected) {
        AbstractData last = null;
        for (boolean c : new boolean[] {false, true}) {
            String where = label + (c ? " (canonical)" : " (basic)");
            try {
                if (newer != null) {
                    byte[] got = encode(newer, c);
                    if (!Arrays.equals(got, expected))
                        OerRows.fail(where + ": the newer value encoded " + OerRows.hex(got) + ", expected " + OerRows.hex(expected));
                }
                InputBitStream source = new InputBitStream(expected);
                AbstractData decoded = OerRows.invokeDecode(older.get(), OerRows.coder(c), source);
                if (source.bitsLeft() != 0) OerRows.fail(where + ": " + source.bitsLeft() + " bits left");
                int kept = decoded instanceof com.vyr.asn1.RelaySafeSequence
                        ? ((com.vyr.asn1.RelaySafeSequence) decoded).numberOfUnknownExtensions()
                        : decoded instanceof com.vyr.asn1.RelaySafeSet
                        ? ((com.vyr.asn1.RelaySafeSet) decoded).numberOfUnknownExtensions()
                        : decoded instanceof com.vyr.asn1.RelaySafeChoice
                        ? (((com.vyr.asn1.RelaySafeChoice) decoded).getUnknownExtension() != null ? 1 : 0)
                        : -1;
                if (kept != unknown) OerRows.fail(where + ": " + kept + " unknown positions kept, expected " + unknown);
                byte[] again = encode(decoded, c);
                if (!Arrays.equals(again, expected))
                    OerRows.fail(where + ": relayed as " + OerRows.hex(again) + ", expected " + OerRows.hex(expected));
                byte[] copied = encode((AbstractData) decoded.clone(), c);
                if (!Arrays.equals(copied, expected)) OerRows.fail(where + ": its copy relayed as " + OerRows.hex(copied));
                last = decoded;
            } catch (Exception e) {
                OerRows.fail(where + ": " + e);
            }
        }
        OerRows.mutations(older, expected);
        return last;
    }

    static void refused(String label, AbstractData value, String message) {
        try {
            byte[] got = encode(value, false);
            OerRows.fail(label + ": encoded " + OerRows.hex(got) + " instead of failing");
        } catch (java.lang.reflect.InvocationTargetException e) {
            Throwable cause = e.getCause();
            String text = cause.getMessage() + " " + cause;
            if (!(cause instanceof EncoderException) || !text.contains(message))
                OerRows.fail(label + ": failed without \"" + message + "\": " + cause);
        } catch (Exception e) {
            OerRows.fail(label + ": " + e);
        }
    }

    static void same(String label, byte[] got, int... expected) {
        if (!Arrays.equals(got, OerRows.octets(expected)))
            OerRows.fail(label + ": " + (got == null ? "null" : OerRows.hex(got)) + ", expected " + OerRows.hex(OerRows.octets(expected)));
    }

    static New newer(Integer b, Integer c, String d) {
        New value = new New();
        value.a = new UNSIGNED(5);
        if (b != null) value.b = new BOOLEAN(b != 0);
        if (c != null) value.c = new UNSIGNED(c);
        if (d != null) value.d = new IA5String(d);
        return value;
    }

    public static void main(String[] args) throws Exception {
        // Old knows the addition b; New adds c and d. Extension bit set, a = 05, a bitmap of
        // three bits (length 02, five unused bits), then each present addition as an open type.
        Old two = (Old) relayed("Old from New b c d", newer(1, 7, "hi"), Old::new, 2,
                                OerRows.octets(0x80, 0x05, 0x02, 0x05, 0xE0, 0x01, 0xFF, 0x01, 0x07, 0x03, 0x02, 0x68, 0x69));
        if (two != null) {
            same("the first unknown addition of Old", two.getUnknownExtension(0), 0x07);
            same("the second unknown addition of Old", two.getUnknownExtension(1), 0x02, 0x68, 0x69);
            if (two.getRelayID() != OerCoder.OER_CODER) OerRows.fail("Old from New: relay id " + two.getRelayID());
            if (two.b == null || !two.b.booleanValue()) OerRows.fail("Old from New: b " + two.b);
        }
        // One unknown addition present (c), the other (d) absent: both positions are kept, so
        // the bitmap goes out with its three bits again.
        Old one = (Old) relayed("Old from New c", newer(null, 7, null), Old::new, 2,
                                OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x40, 0x01, 0x07));
        if (one != null && one.getUnknownExtension(1) != null) OerRows.fail("Old from New c: d kept as present");
        relayed("Old from New d", newer(null, null, "hi"), Old::new, 2,
                OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x20, 0x03, 0x02, 0x68, 0x69));
        // Only the known addition: the absent unknown positions still count in the bitmap.
        relayed("Old from New b", newer(0, null, null), Old::new, 2, OerRows.octets(0x80, 0x05, 0x02, 0x05, 0x80, 0x01, 0x00));
        // No extension at all: the extension bit clear, nothing kept.
        relayed("Old from New without additions", newer(null, null, null), Old::new, 0, OerRows.octets(0x00, 0x05));
        // A type without known additions relays all of them.
        relayed("Bare from New b c d", null, Bare::new, 3,
                OerRows.octets(0x80, 0x05, 0x02, 0x05, 0xE0, 0x01, 0xFF, 0x01, 0x07, 0x03, 0x02, 0x68, 0x69));
        Bare bare = new Bare();
        bare.a = new UNSIGNED(5);
        same("Bare alone", encode(bare, false), 0x00, 0x05);

        // SET: the same preamble and bitmap, two positions (six unused bits).
        NewSet set = new NewSet();
        set.a = new UNSIGNED(9);
        set.b = new BOOLEAN(true);
        set.c = new UNSIGNED(200);
        relayed("OldSet from NewSet b c", set, OldSet::new, 1, OerRows.octets(0x80, 0x09, 0x02, 0x06, 0xC0, 0x01, 0xFF, 0x01, 0xC8));

        // CHOICE: z [2] is unknown to OldPick, whose chosen flag becomes the tag word plus the
        // count of its alternatives; the tag 82 and the open type 03 02 68 69 go out again.
        OldPick pick = (OldPick) relayed("OldPick from NewPick z", NewPick.createNewPickWithZ(new IA5String("hi")), OldPick::new, 1,
                                         OerRows.octets(0x82, 0x03, 0x02, 0x68, 0x69));
        if (pick != null && pick.getChosenFlag() != 0x8002 + 2) OerRows.fail("OldPick from NewPick z: chosen flag " + pick.getChosenFlag());
        if (pick != null && pick.getRelayID() != OerCoder.OER_CODER) OerRows.fail("OldPick from NewPick z: relay id " + pick.getRelayID());
        relayed("OldPick y", OldPick.createOldPickWithY(true), OldPick::new, 0, OerRows.octets(0x81, 0x01, 0xFF));
        relayed("OldPick x", OldPick.createOldPickWithX(5), OldPick::new, 0, OerRows.octets(0x80, 0x05));
        relayed("BarePick from NewPick y", NewPick.createNewPickWithY(true), BarePick::new, 1, OerRows.octets(0x81, 0x01, 0xFF));
        relayed("BarePick x", BarePick.createBarePickWithX(5), BarePick::new, 0, OerRows.octets(0x80, 0x05));

        // Inside another SEQUENCE: the inner SEQUENCE keeps c (bitmap 02 07 80, then 01 02),
        // the inner CHOICE keeps z, its second alternative [1].
        NewHolder holder = new NewHolder();
        holder.set_inner(new NewHolder.Inner(1, 2));
        holder.pick = NewHolder.Pick.createPickWithZ(new IA5String("hi"));
        holder.tail = new BOOLEAN(true);
        relayed("Holder from NewHolder", holder, Holder::new, -1,
                OerRows.octets(0x80, 0x01, 0x02, 0x07, 0x80, 0x01, 0x02, 0x81, 0x03, 0x02, 0x68, 0x69, 0xFF));

        // Extensions that another coder decoded are in its form: the OER coder refuses them.
        Old fromBer = new Old();
        fromBer.a = new UNSIGNED(5);
        fromBer.addUnknownExtension(OerRows.octets(0x82, 0x01, 0x07), BerCoder.BER_CODER);
        refused("Old with an addition kept by BER", fromBer, "extensions were decoded by the BER but are relayed by the OER");
        OldPick pickFromBer = new OldPick();
        pickFromBer.setUnknownExtension(0x8002 + 2, OerRows.octets(0x82, 0x01, 0x07), BerCoder.BER_CODER);
        refused("OldPick with an alternative kept by BER", pickFromBer,
                "the extension was decoded by the BER but is relayed by the OER");
        OerRows.finish("OerRelayTest");
    }
}
