// What the project coders hand the coder methods of generated classes: each encode or decode
// call gives its primitive coder the option word of the coder's settings (automatic coding
// of open types, contained values, the coder methods' own constraint checks), one direction
// at a time and under every rule; validate() runs before encoding and after decoding when
// the constraints are enabled; a contained value decoded from a container's octets takes
// their place when a project coder's decode call ends, while the generated methods keep both;
// a prototype of a class derived from a generated class is decoded into its own class.
import com.vyr.asn1.ASN1Project;
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1.ContainingOctetString;
import com.vyr.asn1.DecodeFailedException;
import com.vyr.asn1.EncodeFailedException;
import com.vyr.asn1.ValidateFailedException;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BERDecodable;
import com.vyr.coders.ber.BEREncodable;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DEREncodable;
import com.vyr.coders.der.DerCoder;
import com.vyr.coders.json.JSONDecodable;
import com.vyr.coders.json.JSONEncodable;
import com.vyr.coders.json.JsonCoder;
import com.vyr.coders.json.JsonReader;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.oer.OERDecodable;
import com.vyr.coders.oer.OEREncodable;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PERDecodable;
import com.vyr.coders.per.PEREncodable;
import com.vyr.coders.per.PerCoder;
import com.vyr.coders.xer.XERDecodable;
import com.vyr.coders.xer.XEREncodable;
import com.vyr.coders.xer.XerCoder;
import com.vyr.coders.xer.XerReader;
import com.vyr.coders.xer.XerWriter;
import com.vyr.util.ExceptionDescriptor;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

public class CoderSettingsTest {
    static final int AUTOMATIC = com.vyr.coders.Coder.cAUTOMATIC_ENCDEC;
    static final int CONTAINED = com.vyr.coders.Coder.cENCDEC_CONTAINED_VALUE;
    static final int NOCONSTRAIN = com.vyr.coders.Coder.cNOCONSTRAIN;

    /** The option bits that a primitive coder answers for. */
    static int options(com.vyr.coders.Coder coder) {
        int bits = 0;
        for (int bit : new int[] {AUTOMATIC, CONTAINED, NOCONSTRAIN})
            if (coder.getOption(bit)) bits |= bit;
        return bits;
    }

    /**
     * A value with the PDU methods of every rule, as -toed writes their signatures: each
     * records the option word it was given; a decoder fills the object it is called on.
     * Values above 7 break its constraint.
     */
    public static class Probe extends AbstractData implements BEREncodable, BERDecodable, DEREncodable, PEREncodable,
            PERDecodable, OEREncodable, OERDecodable, JSONEncodable, JSONDecodable, XEREncodable, XERDecodable {
        static int seen = -1;
        public int value;

        public Probe() {
        }

        Probe(int value) {
            this.value = value;
        }

        @Override
        public boolean validate() throws ValidateFailedException {
            if (value > 7) throw new ValidateFailedException(ExceptionDescriptor._valueRange, null, "value " + value);
            return true;
        }

        public int encode(BerCoder coder, EncoderOutput sink) throws EncoderException {
            seen = options(coder);
            sink.writeByte(value);
            sink.writeByte(1);
            sink.writeByte(0x02);
            return 3;
        }

        public int encode(DerCoder coder, EncoderOutput sink) throws EncoderException {
            return encode((BerCoder) coder, sink);
        }

        public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws DecoderException {
            seen = options(coder);
            value = source.readByte();
            return this;
        }

        public int encode(PerCoder coder, OutputBitStream sink) throws EncoderException {
            seen = options(coder);
            sink.writeBits(value, 8);
            return 8;
        }

        public AbstractData decode(PerCoder coder, InputBitStream source) throws DecoderException {
            seen = options(coder);
            value = (int) source.readBits(8);
            return this;
        }

        public int encode(OerCoder coder, OutputBitStream sink) throws EncoderException {
            seen = options(coder);
            sink.writeBits(value, 8);
            return 1;
        }

        public AbstractData decode(OerCoder coder, InputBitStream source) throws DecoderException {
            seen = options(coder);
            value = (int) source.readBits(8);
            return this;
        }

        public void encode(JsonCoder coder, JsonWriter sink) throws EncoderException {
            seen = options(coder);
            sink.write(Integer.toString(value));
        }

        public AbstractData decode(JsonCoder coder, JsonReader source) throws DecoderException {
            seen = options(coder);
            value = source.peek() - '0';
            return this;
        }

        public void encode(XerCoder coder, XerWriter sink) throws EncoderException {
            seen = options(coder);
            sink.writeText(Integer.toString(value));
        }

        public AbstractData decode(XerCoder coder, XerReader source, String startTag) throws DecoderException {
            seen = options(coder);
            value = 3;
            return this;
        }
    }

    /** A class derived from a generated class, with no methods of its own. */
    public static class Derived extends Probe {
    }

    /**
     * A value holding a contents-constrained OCTET STRING, decoded as the generated decoders
     * of PER, OER and JSON do: the container's octets first, then (with the option) the
     * contained value from them, after which the octets are read again.
     */
    public static class Holder extends AbstractData implements BERDecodable {
        public ContainingOctetString o;
        public int checkedLength = -1;

        public AbstractData decode(BerCoder coder, DecoderInput source, int tag) throws DecoderException {
            o = new ContainingOctetString();
            o.setEncodedValue(source.readOctets(source.mLength));
            if (coder.getOption(CONTAINED)) {
                o.setDecodedValue(new Probe(o.getEncodedValue()[0]));
                checkedLength = o.getEncodedValue().length; // the generated check that the value took them all
            }
            return this;
        }
    }

    interface Setting {
        void apply(Coder coder);
    }

    public static void main(String[] args) throws Exception {
        ASN1Project project = new ASN1Project() {};
        optionWords(project);
        constraints(project);
        containedValues(project);
        derivedPrototypes(project);
        Check.done("CoderSettingsTest");
    }

    static Coder[] coders(ASN1Project project) {
        return new Coder[] {ASN1Project.createBERCoder(project), ASN1Project.createDERCoder(project),
            ASN1Project.createPERAlignedCoder(project), ASN1Project.createPERUnalignedCoder(project),
            ASN1Project.createOERCoder(project), ASN1Project.createCOERCoder(project),
            ASN1Project.createXERCoder(project), ASN1Project.createCXERCoder(project),
            ASN1Project.createJSONCoder(project)};
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        coder.encode(value, out);
        return out.toByteArray();
    }

    static AbstractData decode(Coder coder, byte[] octets, AbstractData prototype) throws Exception {
        return coder.decode(new ByteArrayInputStream(octets), prototype);
    }

    static void optionWords(ASN1Project project) throws Exception {
        final class Row {
            final String what;
            final Setting setting;
            final int encoding;
            final int decoding;

            Row(String what, Setting setting, int encoding, int decoding) {
                this.what = what;
                this.setting = setting;
                this.encoding = encoding;
                this.decoding = decoding;
            }
        }
        Row[] rows = {
            new Row("nothing set", c -> {}, 0, 0),
            new Row("automatic encoding", Coder::enableAutomaticEncoding, AUTOMATIC, 0),
            new Row("automatic decoding", Coder::enableAutomaticDecoding, 0, AUTOMATIC),
            new Row("contained value encoding", Coder::enableContainedValueEncoding, CONTAINED, 0),
            new Row("contained value decoding", Coder::enableContainedValueDecoding, 0, CONTAINED),
            new Row("both directions", c -> {
                c.enableAutomaticEncoding();
                c.enableAutomaticDecoding();
                c.enableContainedValueEncoding();
                c.enableContainedValueDecoding();
            }, AUTOMATIC | CONTAINED, AUTOMATIC | CONTAINED),
            new Row("encoder constraints off", Coder::disableEncoderConstraints, NOCONSTRAIN, 0),
            new Row("decoder constraints off", Coder::disableDecoderConstraints, 0, NOCONSTRAIN),
            // validate() takes the checks over; the coder methods keep their own.
            new Row("encoder constraints on", Coder::enableEncoderConstraints, 0, 0),
            new Row("off, then on again", c -> {
                c.disableDecoderConstraints();
                c.enableDecoderConstraints();
                c.enableAutomaticDecoding();
                c.disableAutomaticDecoding();
            }, 0, 0),
        };
        for (Row row : rows) {
            for (Coder coder : coders(project)) {
                row.setting.apply(coder);
                String what = coder.getRuleName() + ", " + row.what;
                Probe.seen = -1;
                byte[] octets = encode(coder, new Probe(5));
                Check.equal(row.encoding, Probe.seen, what + ": the encoder's options");
                Probe.seen = -1;
                decode(coder, octets, new Probe());
                Check.equal(row.decoding, Probe.seen, what + ": the decoder's options");
            }
        }
        Coder ber = ASN1Project.createBERCoder(project);
        Check.isTrue(!ber.isAutomaticEncodingEnabled() && !ber.isContainedValueDecodingEnabled()
                && !ber.isEncoderConstraintsEnabled(), "everything is off until enabled");
        ber.enableContainedValueDecoding();
        ber.enableEncoderConstraints();
        Check.isTrue(ber.isContainedValueDecodingEnabled() && ber.isEncoderConstraintsEnabled()
                && !ber.isContainedValueEncodingEnabled(), "each setting answers for itself");
    }

    static void constraints(ASN1Project project) throws Exception {
        for (Coder coder : coders(project)) {
            String rule = coder.getRuleName();
            byte[] octets = encode(coder, new Probe(9));
            Check.isTrue(octets.length > 0, rule + ": a value that breaks its constraint is encoded by default");
            coder.enableEncoderConstraints();
            try {
                encode(coder, new Probe(9));
                Check.fail(rule + ": encoded although the encoder's constraints are on");
            } catch (EncodeFailedException e) {
                Check.isTrue(e.getCause() instanceof ValidateFailedException, rule + ": the checker's failure is the cause");
                Check.isTrue(e.getMessage().contains("value 9"), rule + ": the message names the value: " + e.getMessage());
            }
            encode(coder, new Probe(7));
            coder.disableEncoderConstraints();
            encode(coder, new Probe(9));
            // A decoded value is checked once the decoder's constraints are on (XER decodes 3).
            if (rule.endsWith("XER")) continue;
            Check.equal(9, ((Probe) decode(coder, octets, new Probe())).value, rule + ": decoded without the check");
            coder.enableDecoderConstraints();
            Check.fails(DecodeFailedException.class, () -> decode(coder, octets, new Probe()),
                    rule + ": a decoded value that breaks its constraint");
        }
    }

    static void containedValues(ASN1Project project) throws Exception {
        byte[] input = {0x04, 0x01, 0x05}; // the container's contents: the value 5
        Coder ber = ASN1Project.createBERCoder(project);
        Holder kept = (Holder) decode(ber, input, new Holder());
        Check.equal("05", hex(kept.o.getEncodedValue()), "without the option the octets are kept");
        Check.isTrue(kept.o.getDecodedValue() == null, "and nothing is decoded from them");

        ber.enableContainedValueDecoding();
        Holder decoded = (Holder) decode(ber, input, new Holder());
        Check.equal(1, decoded.checkedLength, "the octets are there while the call decodes");
        Check.isTrue(decoded.o.getEncodedValue() == null, "the contained value takes the octets' place");
        Check.equal(5, ((Probe) decoded.o.getDecodedValue()).value, "the contained value");

        // The generated method called directly, and a container filled by the application,
        // hold what they were given.
        BerCoder primitive = new BerCoder();
        primitive.enableOption(CONTAINED);
        com.vyr.coders.ber.DecoderInputByteBuffer source = new com.vyr.coders.ber.DecoderInputByteBuffer(input);
        int tag = source.decodeTagLength();
        Holder direct = (Holder) new Holder().decode(primitive, source, tag);
        Check.isTrue(direct.o.getEncodedValue() != null && direct.o.getDecodedValue() != null,
                "outside a project coder's call both stay");
        ContainingOctetString own = new ContainingOctetString(new byte[] {1});
        own.setDecodedValue(new Probe(1));
        Check.isTrue(own.getEncodedValue() != null, "a container the application fills keeps its octets");
    }

    static void derivedPrototypes(ASN1Project project) throws Exception {
        for (Coder coder : coders(project)) {
            byte[] octets = encode(coder, new Probe(2));
            AbstractData value = decode(coder, octets, new Derived());
            Check.isTrue(value instanceof Derived, coder.getRuleName() + ": decoded into the prototype's class, got "
                    + value.getClass().getSimpleName());
            Check.isTrue(value != null && ((Probe) value).value == (coder.getRuleName().endsWith("XER") ? 3 : 2),
                    coder.getRuleName() + ": by the inherited PDU method");
        }
    }

    static String hex(byte[] bytes) {
        if (bytes == null) return "(none)";
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
