// The classes written for import-order-user.asn and import-order-types.asn (the importing
// module given first, then the module that defines what it imports): values built through
// the classes' API encode under BER and PER UNALIGNED to the octets worked out by hand and
// decode back. Prints "ImportOrderRoundTrip: passed" when every check holds (OerRows
// keeps the count).
import com.vyr.asn1.AbstractData;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.per.PerCoder;
import java.util.Arrays;

public class ImportOrderRoundTrip {
    static void fail(String what) {
        OerRows.fail(what);
    }

    static byte[] hex(String text) {
        String digits = text.replace(" ", "");
        byte[] bytes = new byte[digits.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(digits.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static void ber(String label, AbstractData value, AbstractData fresh, String expected) throws Exception {
        EncoderOutput sink = new EncoderOutput();
        int count = (Integer) value.getClass().getMethod("encode", BerCoder.class, EncoderOutput.class)
                                   .invoke(value, new BerCoder(), sink);
        byte[] got = sink.toByteArray();
        if (!Arrays.equals(got, hex(expected))) fail(label + " BER: encoded " + OerRows.hex(got) + ", expected " + expected);
        if (count != got.length) fail(label + " BER: " + count + " octets counted for " + got.length);
        DecoderInput source = new DecoderInputByteBuffer(hex(expected));
        int tag = source.decodeTagLength();
        AbstractData back = (AbstractData) fresh.getClass().getMethod("decode", BerCoder.class, DecoderInput.class, int.class)
                                                .invoke(fresh, new BerCoder(), source, tag);
        if (!back.equals(value)) fail(label + " BER: decoded " + back + ", expected " + value);
    }

    static void uper(String label, AbstractData value, AbstractData fresh, String expected) throws Exception {
        PerCoder coder = new PerCoder(false);
        OutputBitStream sink = new OutputBitStream();
        value.getClass().getMethod("encode", PerCoder.class, OutputBitStream.class).invoke(value, coder, sink);
        coder.completeOuterLevelEncoding(sink);
        byte[] got = sink.saveAsByteArray();
        if (!Arrays.equals(got, hex(expected))) fail(label + " UPER: encoded " + OerRows.hex(got) + ", expected " + expected);
        AbstractData back = (AbstractData) fresh.getClass().getMethod("decode", PerCoder.class, InputBitStream.class)
                                                .invoke(fresh, new PerCoder(false), new InputBitStream(hex(expected)));
        if (!back.equals(value)) fail(label + " UPER: decoded " + back + ", expected " + value);
    }

    public static void main(String[] args) throws Exception {
        try {
            // { p { x 1 }, c b : 2, n 255, l { { x 3 } } }. BER: [0] holds Point's
            // [0] INTEGER 1; the CHOICE [1] is explicit around its [1] INTEGER 2; [2]
            // INTEGER 255 takes two octets; [3] holds one SEQUENCE { [0] 3 }. PER
            // UNALIGNED: x as an unconstrained whole number (a length octet and 01), the
            // choice index as one bit 1 and b as 01 02, n in 8 bits (ff), the list count
            // 01 and x 01 03, then padding.
            demo.order.importorderuser.Track track = new demo.order.importorderuser.Track(
                new demo.order.importordertypes.Point(1), demo.order.importordertypes.Pick.createPickWithB(2),
                new demo.order.importordertypes.Octet(255),
                new demo.order.importorderuser.Track.L(
                    new demo.order.importordertypes.Point[] {new demo.order.importordertypes.Point(3)}));
            // The value assignment, read once the imported types are known, is the same value.
            if (!demo.order.importorderuser.ImportOrderUser.track.equals(track))
                fail("the value track is " + demo.order.importorderuser.ImportOrderUser.track + ", expected " + track);
            ber("Track", track, new demo.order.importorderuser.Track(),
                "30 15 a0 03 80 01 01 a1 03 81 01 02 82 02 00 ff a3 05 30 03 80 01 03");
            uper("Track", track, new demo.order.importorderuser.Track(), "01 01 80 81 7f 80 80 81 80");
            // Origin ::= Point: its class extends the imported class.
            demo.order.importordertypes.Point origin = new demo.order.importorderuser.Origin(7);
            ber("Origin", origin, new demo.order.importorderuser.Origin(), "30 03 80 01 07");
        } catch (java.lang.reflect.InvocationTargetException e) {
            fail("Track: " + e.getCause());
        }
        OerRows.finish("ImportOrderRoundTrip");
    }
}
