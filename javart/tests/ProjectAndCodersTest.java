// Projects hand out one coder per rule; the bit streams and the BER output that generated
// coder methods write through keep their bits and octets in order.
import com.vyr.asn1.*;
import com.vyr.coders.DecoderException;
import com.vyr.coders.EncoderException;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.json.JsonWriter;
import com.vyr.coders.xer.XerWriter;
import java.io.ByteArrayOutputStream;

public class ProjectAndCodersTest {
    static class Project extends ASN1Project {
    }

    public static void main(String[] args) throws Exception {
        coders();
        bitStreams();
        berOutput();
        texts();
        Check.done("ProjectAndCodersTest");
    }

    static void coders() {
        ASN1Project project = new Project();
        Object[][] rules = {
            {ASN1Project.createBERCoder(project), BERCoder.class, "BER"},
            {ASN1Project.createDERCoder(project), DERCoder.class, "DER"},
            {ASN1Project.createCERCoder(project), CERCoder.class, "CER"},
            {ASN1Project.createPERAlignedCoder(project), PERAlignedCoder.class, "PERAligned"},
            {ASN1Project.createPERUnalignedCoder(project), PERUnalignedCoder.class, "PERUnaligned"},
            {ASN1Project.createXERCoder(project), XERCoder.class, "XER"},
            {ASN1Project.createCXERCoder(project), CXERCoder.class, "CXER"},
            {ASN1Project.createEXERCoder(project), EXERCoder.class, "EXER"},
            {ASN1Project.createOERCoder(project), OERCoder.class, "OER"},
            {ASN1Project.createCOERCoder(project), COERCoder.class, "COER"},
            {ASN1Project.createJSONCoder(project), JSONCoder.class, "JSON"},
        };
        for (Object[] row : rules) {
            Coder coder = (Coder) row[0];
            Check.equal(row[1], coder.getClass(), "coder class of " + row[2]);
            Check.equal(row[2], coder.getRuleName(), "rule name");
            Check.isTrue(coder.getProject() == project, "the coder keeps its project");
            Check.fails(EncodeNotSupportedException.class, () -> coder.encode(new INTEGER(1), new ByteArrayOutputStream()),
                    row[2] + " encoding in this build");
        }
        Check.fails(IllegalArgumentException.class, () -> ASN1Project.createBERCoder(null), "a coder without project");
        Check.isTrue(!project.supportsConstraints(), "constraints are checked by generated code only when it says so");
    }

    static void bitStreams() throws DecoderException {
        OutputBitStream out = new OutputBitStream();
        out.writeBits(0b101, 3);
        out.align();
        out.writeBits(0x1234, 16);
        out.writeBit(true);
        Check.equal(25L, out.bitCount(), "bits written");
        byte[] bytes = out.toByteArray();
        Check.equal("A0 12 34 80", hex(bytes), "the octets, the last one padded with zeros");
        InputBitStream in = new InputBitStream(bytes);
        Check.equal(5L, in.readBits(3), "three bits back");
        in.align();
        Check.equal(0x1234L, in.readBits(16), "sixteen bits after the boundary");
        Check.isTrue(in.readBit(), "the last bit");
        in.readBits(7);
        Check.fails(DecoderException.class, in::readBit, "reading past the end");
    }

    static void berOutput() throws DecoderException {
        EncoderOutput out = new EncoderOutput();
        for (int i = 0; i < 100; ++i)
            out.writeByte(i); // written back to front: the last octet written comes first
        out.writeBytes(new byte[] {(byte) 0x30, (byte) 0x64});
        byte[] bytes = out.toByteArray();
        Check.equal(102, bytes.length, "the output grows past its first buffer");
        Check.equal("30 64 63 62", hex(java.util.Arrays.copyOf(bytes, 4)), "front octets");
        Check.equal(0, (int) bytes[101], "the first octet written is last");
        DecoderInputByteBuffer in = new DecoderInputByteBuffer(new byte[] {(byte) 0xFF});
        Check.equal(255, in.readByte(), "octets read as unsigned");
        Check.fails(DecoderException.class, in::readByte, "reading past the end");
        EncoderException wrapped = EncoderException.wrapException(new IllegalStateException("inner"));
        wrapped.appendFieldContext("b", "Inner");
        wrapped.appendFieldContext("a", "Outer");
        Check.equal("a.b", wrapped.getPath(), "the path runs outermost first");
        Check.isTrue(EncoderException.wrapException(wrapped) == wrapped, "an EncoderException is not wrapped twice");
    }

    static void texts() {
        JsonWriter json = new JsonWriter();
        json.writeString("a\"b\\c\n");
        Check.equal("\"a\\\"b\\\\c\\u000a\"", json.toString(), "JSON escapes");
        XerWriter xml = new XerWriter();
        xml.writeStartTag("T");
        xml.writeText("a<b&c>");
        xml.writeEndTag("T");
        Check.equal("<T>a&lt;b&amp;c&gt;</T>", xml.toString(), "XML escapes");
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(text.length() > 0 ? " " : "").append(String.format("%02X", b & 0xFF));
        return text.toString();
    }
}
