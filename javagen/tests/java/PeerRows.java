// Runs the BER and DER methods, the PER ALIGNED and UNALIGNED methods, or the basic OER
// methods, that jalvern -toed writes for the rows of the peer vectors (an independent implementation's encodings). Each line of the list named on the command line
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
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.oer.OerCoder;
import com.vyr.coders.per.PerCoder;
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

    // The rules of a row: "ber", "der", "per" (ALIGNED), "uper" (UNALIGNED) or "oer" (basic).
    static String encode(AbstractData value, String rules) throws Exception {
        if (rules.equals("per") || rules.equals("uper")) return encodePer(value, rules.equals("per"));
        if (rules.equals("oer")) return encodeOer(value);
        return encode(value, rules.equals("der"));
    }

    static AbstractData decode(Class<?> type, byte[] bytes, String rules, AbstractData prototype) throws Exception {
        if (rules.equals("per") || rules.equals("uper")) return decodePer(type, bytes, rules.equals("per"), prototype);
        if (rules.equals("oer")) return decodeOer(type, bytes, prototype);
        return decode(type, bytes);
    }

    // The class whose methods a value is coded through: an enumerator may be of a private
    // class of its own, whose public base has the methods.
    static Class<?> publicType(Class<?> type) {
        while (type != null && !java.lang.reflect.Modifier.isPublic(type.getModifiers())) type = type.getSuperclass();
        return type;
    }

    // A complete PER encoding: the PDU method's bits, which it must count, then the padding.
    static String encodePer(AbstractData value, boolean aligned) throws Exception {
        PerCoder coder = new PerCoder(aligned);
        Method encode = publicType(value.getClass()).getMethod("encode", PerCoder.class, OutputBitStream.class);
        OutputBitStream sink = new OutputBitStream();
        int count = (Integer) encode.invoke(value, coder, sink);
        if (count != sink.bitsWritten()) throw new Exception("the method counts " + count + " bits of " + sink.bitsWritten());
        coder.completeOuterLevelEncoding(sink);
        return hex(sink.saveAsByteArray());
    }

    // The octets must hold the value and its padding to the next octet, nothing more (a value
    // of no bits is the one octet 00).
    static AbstractData decodePer(Class<?> type, byte[] bytes, boolean aligned, AbstractData prototype) throws Exception {
        AbstractData value;
        try {
            value = (AbstractData) type.getDeclaredConstructor().newInstance();
        } catch (IllegalAccessException e) {
            // An ENUMERATED class has no public constructor: its decoder hands back one of the
            // class's enumerators whatever object it is called on.
            if (prototype == null) throw e;
            value = prototype;
        }
        Method decode = type.getMethod("decode", PerCoder.class, InputBitStream.class);
        InputBitStream source = new InputBitStream(bytes);
        AbstractData decoded = (AbstractData) decode.invoke(value, new PerCoder(aligned), source);
        long used = Math.max(1, (source.bitsRead() + 7) / 8);
        if (used != bytes.length) throw new Exception((bytes.length - used) + " octets left after the value");
        return decoded;
    }

    // A basic OER encoding: whole octets, whose bits the PDU method counts.
    static String encodeOer(AbstractData value) throws Exception {
        Method encode = publicType(value.getClass()).getMethod("encode", OerCoder.class, OutputBitStream.class);
        OutputBitStream sink = new OutputBitStream();
        int count = (Integer) encode.invoke(value, new OerCoder(), sink);
        byte[] bytes = sink.toByteArray();
        if (count != 8 * bytes.length) throw new Exception("the method counts " + count + " bits of " + 8 * bytes.length);
        return hex(bytes);
    }

    // The octets must hold the value and nothing more.
    static AbstractData decodeOer(Class<?> type, byte[] bytes, AbstractData prototype) throws Exception {
        AbstractData value;
        try {
            value = (AbstractData) type.getDeclaredConstructor().newInstance();
        } catch (IllegalAccessException e) {
            // An ENUMERATED class without a public constructor: its decoder hands back one of
            // the class's enumerators whatever object it is called on.
            if (prototype == null) throw e;
            value = prototype;
        }
        Method decode = type.getMethod("decode", OerCoder.class, InputBitStream.class);
        InputBitStream source = new InputBitStream(bytes);
        AbstractData decoded = (AbstractData) decode.invoke(value, new OerCoder(), source);
        if (source.bitsLeft() != 0) throw new Exception((source.bitsLeft() / 8) + " octets left after the value");
        return decoded;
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
            String[] f = line.split("\t", -1);
            String name = f[0], hex = f[4];
            String rules = f[1];
            try {
                AbstractData value = (AbstractData) Class.forName(f[2]).getField(f[3]).get(null);
                if (f.length > 5) {
                    // The row's type has no public coder methods (another type uses it): a type
                    // of its own with the same tags decodes the octets; its result, of another
                    // class, must hash as the row's value (the value classes hash their
                    // contents) and encode to the octets again.
                    AbstractData back = decode(Class.forName(f[5]), octets(hex), rules, null);
                    if (back.hashCode() != value.hashCode())
                        throw new Exception("decodes to a value whose contents differ from the row's");
                    String again = encode(back, rules);
                    if (!again.equals(hex)) throw new Exception("decoded, encodes to " + again);
                    ++passed;
                    continue;
                }
                String got = encode(value, rules);
                if (!got.equals(hex)) throw new Exception("encodes to " + got + " instead of " + hex);
                AbstractData back = decode(publicType(value.getClass()), octets(hex), rules, value);
                if (!back.equalTo(value)) throw new Exception("decodes to a value that is not equalTo the row's");
                String again = encode(back, rules);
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
