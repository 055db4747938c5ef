// The accessors through which generated coders keep and relay what a relay-safe value does
// not know: the unknown extensions of a SET or SEQUENCE (their places kept by null when
// absent), the unknown alternative of a CHOICE, the coder that decoded them, and the
// unknown enumerator of an ENUMERATED type.
import com.vyr.asn1.INTEGER;
import com.vyr.asn1.RelaySafeChoice;
import com.vyr.asn1.RelaySafeEnumerated;
import com.vyr.asn1.RelaySafeSequence;
import com.vyr.asn1.RelaySafeSet;
import java.util.Arrays;

public class RelayAccessorsTest {
    static final class Seq extends RelaySafeSequence {
    }

    static final class St extends RelaySafeSet {
    }

    static final class Alt extends RelaySafeChoice {
    }

    static final class Level extends RelaySafeEnumerated {
        static final Level low = new Level(0);
        static final Level[] cNamedNumbers = {low};

        Level(long value) {
            super(value);
        }

        Level(long value, String transferSyntaxID) {
            super(value, transferSyntaxID);
        }

        @Override
        public Level[] getNamedNumbers() {
            return cNamedNumbers;
        }
    }

    public static void main(String[] args) {
        byte[] first = {0x30, 0x00};
        byte[] third = {0x02, 0x01, 0x05};
        Seq seq = new Seq();
        Check.equal(0, seq.numberOfUnknownExtensions(), "a new value has no unknown extensions");
        Check.isTrue(!seq.hasUnknownExtensions(), "and says so");
        Check.equal(null, seq.getRelayID(), "nor a relay coder");
        seq.setRelayID("BER");
        seq.addUnknownExtension(first);
        seq.addUnknownExtension(null); // an absent extension keeps its place
        seq.addUnknownExtension(new byte[0]);
        seq.setUnknownExtension(2, third);
        Check.equal(3, seq.numberOfUnknownExtensions(), "three places");
        Check.isTrue(Arrays.equals(first, seq.getUnknownExtension(0)), "the first extension");
        Check.equal(null, seq.getUnknownExtension(1), "the absent one");
        Check.isTrue(Arrays.equals(third, seq.getUnknownExtension(2)), "the replaced one");
        Check.equal("BER", seq.getRelayID(), "the coder that decoded them");
        Check.fails(IndexOutOfBoundsException.class, () -> seq.getUnknownExtension(3), "past the last place");
        Seq copy = (Seq) seq.clone();
        seq.removeAllUnknownExtensions();
        Check.equal(0, seq.numberOfUnknownExtensions(), "removed");
        Check.equal(3, copy.numberOfUnknownExtensions(), "a clone keeps its own list");
        Check.equal("BER", copy.getRelayID(), "and the relay coder");

        St set = new St();
        set.addUnknownExtension(third);
        set.setRelayID("PER");
        Check.equal(1, set.numberOfUnknownExtensions(), "a SET keeps its unknown extensions");
        Check.isTrue(set.hasUnknownExtensions(), "and says so");
        Check.equal("PER", set.getRelayID(), "with the coder");

        Alt alt = new Alt();
        Check.equal(null, alt.getUnknownExtension(), "no unknown alternative");
        alt.setChosenFlag(3); // the number past the known alternatives
        alt.addUnknownExtension(third, "OER");
        Check.isTrue(Arrays.equals(third, alt.getUnknownExtension()), "the unknown alternative's encoding");
        Check.equal(3, alt.getChosenFlag(), "the decoder's choice stays");
        Check.equal("OER", alt.getRelayID(), "the coder that decoded it");
        alt.removeAllUnknownExtensions();
        Check.isTrue(!alt.hasUnknownExtensions(), "removed");
        alt.setChosenValue(1, new INTEGER(4));
        Check.equal(null, alt.getUnknownExtension(), "a known alternative has none");

        Level unknown = new Level(7, "BER");
        Check.isTrue(unknown.isUnknownEnumerator(), "the unknown enumerator");
        Check.equal("BER", unknown.getRelayID(), "keeps the coder it came from");
        Check.isTrue(!Level.low.isUnknownEnumerator(), "a known enumerator");
        Check.equal(null, Level.low.getRelayID(), "has no relay coder");
        Check.done("RelayAccessorsTest");
    }
}
