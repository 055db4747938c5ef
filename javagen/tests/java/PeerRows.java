// Runs the BER and DER methods that jalvern -toed writes for the rows of the peer vectors (an
// independent implementation's encodings). Each line of the list named on the command line
// is "<name>\t<rules>\t<class>\t<field>\t<hex>", and "\t<PDU class>" when the value's own
// class has no public coder methods: the static field of the module class holds the row's
// value (its value notation compiled by jalvern). The value must encode to the
// row's octets, the octets decode to a value equalTo it that encodes to them again. Prints
// one line per failure and "PeerRows: <n> rows passed", and exits 1 after any failure.
import com.vyr.asn1.AbstractData;
import com.vyr.coders.ber.BerCoder;
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;

public class PeerRows {
    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes)
            text.append(String.format("%02x", b & 0xFF));
        return text.toString();
    }

    static byte[] octets(String hex) {
        byte[] bytes = new byte[hex.length() / 2];
        for (int i = 0; i < bytes.length; ++i)
            bytes[i] = (byte) Integer.parseInt(hex.substring(2 * i, 2 * i + 2), 16);
        return bytes;
    }

    static String encode(AbstractData value, boolean der) throws Exception {
        BerCoder coder = der ? new DerCoder() : new BerCoder();
        Method encode = value.getClass().getMethod("encode", der ? DerCoder.class : BerCoder.class, EncoderOutput.class);
        EncoderOutput sink = new EncoderOutput();
        int count = (Integer) encode.invoke(value, coder, sink);
        byte[] bytes = sink.toByteArray();
        if (count != bytes.length) throw new Exception("the method counts " + count + " octets of " + bytes.length);
        return hex(bytes);
    }

    static AbstractData decode(Class<?> type, byte[] bytes) throws Exception {
        AbstractData value = (AbstractData) type.getDeclaredConstructor().newInstance();
        Method decode = type.getMethod("decode", BerCoder.class, DecoderInput.class, int.class);
        DecoderInput source = new DecoderInputByteBuffer(bytes);
        int tag = source.decodeTagLength();
        AbstractData decoded = (AbstractData) decode.invoke(value, new BerCoder(), source, tag);
        if (source.position() != bytes.length)
            throw new Exception((bytes.length - source.position()) + " octets left after the value");
        return decoded;
    }

    static Throwable cause(Throwable e) {
        return e instanceof InvocationTargetException && e.getCause() != null ? e.getCause() : e;
    }

    public static void main(String[] args) throws Exception {
        List<String> lines = Files.readAllLines(Paths.get(args[0]));
        int passed = 0, failed = 0;
        for (String line : lines) {
            if (line.isEmpty()) continue;
            String[] f = line.split("\t");
            String name = f[0], hex = f[4];
            boolean der = f[1].equals("der");
            try {
                AbstractData value = (AbstractData) Class.forName(f[2]).getField(f[3]).get(null);
                if (f.length > 5) {
                    // The row's type has no public coder methods (another type uses it): a type
                    // of its own with the same tags decodes the octets; its result, of another
                    // class, must hash as the row's value (the value classes hash their
                    // contents) and encode to the octets again.
                    AbstractData back = decode(Class.forName(f[5]), octets(hex));
                    if (back.hashCode() != value.hashCode())
                        throw new Exception("decodes to a value whose contents differ from the row's");
                    String again = encode(back, der);
                    if (!again.equals(hex)) throw new Exception("decoded, encodes to " + again);
                    ++passed;
                    continue;
                }
                String got = encode(value, der);
                if (!got.equals(hex)) throw new Exception("encodes to " + got + " instead of " + hex);
                AbstractData back = decode(value.getClass(), octets(hex));
                if (!back.equalTo(value)) throw new Exception("decodes to a value that is not equalTo the row's");
                String again = encode(back, der);
                if (!again.equals(hex)) throw new Exception("decoded, encodes to " + again);
                ++passed;
            } catch (Throwable e) {
                ++failed;
                System.out.println("FAILED: " + name + " (" + f[1] + "): " + cause(e));
            }
        }
        System.out.println("PeerRows: " + passed + " rows passed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
