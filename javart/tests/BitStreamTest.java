// The bit streams that generated PER and OER coder methods write and read: padding counted,
// octets at any bit position, bit counts, a stream that ends inside an octet, and reads past
// the end refused as DecoderException.
import com.vyr.coders.DecoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;

public class BitStreamTest {
    public static void main(String[] args) throws Exception {
        OutputBitStream sink = new OutputBitStream();
        Check.equal(0, sink.writePaddingBits(), "no padding at the start");
        sink.writeBits(5, 3);                               // 101
        Check.equal(3, sink.bitsWritten(), "bits written");
        sink.write(0xFF);                                   // 11111111 from bit 3
        Check.equal(11, sink.bitsWritten(), "an octet written at bit 3");
        Check.equal(5, sink.writePaddingBits(), "padding to the octet boundary");
        sink.writeOctets(new byte[] {0x12, 0x34}, 0, 2);
        sink.writeBit(true);
        sink.writeOctets(new byte[] {(byte) 0x81}, 0, 1);   // an octet at bit 1
        sink.close();
        Check.isTrue(sink.isClosed(), "closed");
        Check.equal("BF E0 12 34 C0 80", hex(sink.saveAsByteArray()), "the octets, the last one padded");
        Check.equal(41L, sink.bitCount(), "bit count");

        InputBitStream source = new InputBitStream(sink.saveAsByteArray());
        Check.equal(5L, source.readBits(3), "three bits");
        Check.equal(0xFF, source.read(), "an octet at bit 3");
        source.skipPaddingBits();
        Check.equal(16L, source.position(), "padding skipped");
        Check.equal(0x12, source.read(), "an aligned octet");
        Check.equal(0x34, source.read(), "the next octet");
        Check.isTrue(source.readBit(), "a bit");
        Check.equal("81", hex(source.readOctets(1)), "an octet at bit 1");
        Check.equal(41, source.bitsRead(), "bits read");
        Check.equal(7L, source.bitsLeft(), "bits left");
        source.skipPaddingBits();
        Check.fails(DecoderException.class, source::readBit, "a read past the end");
        Check.fails(DecoderException.class, () -> new InputBitStream(new byte[1]).readOctets(2), "octets past the end");
        Check.fails(DecoderException.class, () -> new InputBitStream(new byte[1]).readOctets(Integer.MAX_VALUE),
                    "a huge count of octets from bad input");

        InputBitStream limited = new InputBitStream(new byte[] {(byte) 0xA0, 0}, 3);
        Check.equal(5L, limited.readBits(3), "a stream of 3 bits");
        Check.fails(DecoderException.class, limited::readBit, "the fourth bit of a stream of 3 bits");
        limited.skipPaddingBits();
        Check.equal(3L, limited.position(), "padding never passes the end of a stream that ends inside an octet");
        Check.fails(IllegalArgumentException.class, () -> new InputBitStream(new byte[1], 9), "9 bits of one octet");
        Check.done("BitStreamTest");
    }

    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (byte b : octets) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }
}
