// The Java side of the bundled sample: the message of sample-values.asn encoded under BER
// and DER with the time-optimized classes that jalvern writes, the bundled BER message
// decoded, printed and encoded again. Exits 1 when the re-encoding differs from the file
// or a value does not come back equal.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1printer.DataPrinter;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.io.PrintWriter;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import sample.Sample;
import sample.sample_protocol.Message;
import sample.sample_values.Sample_Values;

public class SampleDriver {
    static String hex(byte[] octets) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < octets.length; ++i) {
            if (i % 16 == 0) text.append(i == 0 ? "  " : "\n  ");
            else text.append(' ');
            text.append(String.format("%02X", octets[i] & 0xFF));
        }
        return text.toString();
    }

    static byte[] encode(Coder coder, AbstractData value) throws Exception {
        ByteArrayOutputStream sink = new ByteArrayOutputStream();
        coder.encode(value, sink);
        return sink.toByteArray();
    }

    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            System.err.println("usage: SampleDriver MESSAGE.ber");
            System.exit(2);
        }
        Sample.initialize();
        int status = 0;
        Message message = Sample_Values.message;
        Coder[] coders = {Sample.getBERCoder(), Sample.getDERCoder()};
        for (Coder coder : coders) {
            byte[] octets = encode(coder, message);
            System.out.println(coder.getRuleName() + " encoding of Sample-Values.message (" + octets.length + " octets):");
            System.out.println(hex(octets));
            AbstractData back = coder.decode(new ByteArrayInputStream(octets), new Message());
            boolean equal = message.equalTo(back);
            System.out.println("Decoded back: " + (equal ? "equal to the value" : "DIFFERENT"));
            if (!equal) status = 1;
        }
        byte[] file = Files.readAllBytes(Paths.get(args[0]));
        Coder ber = Sample.getBERCoder();
        Message decoded = (Message) ber.decode(new ByteArrayInputStream(file), new Message());
        System.out.println(args[0] + " (" + file.length + " octets) decoded:");
        PrintWriter writer = new PrintWriter(System.out, true);
        decoded.printValue(new DataPrinter(), writer);
        writer.println();
        writer.flush();
        byte[] again = encode(ber, decoded);
        boolean same = Arrays.equals(file, again);
        System.out.println("Encoded again under BER: " + (same ? "the same " + again.length + " octets" : "DIFFERENT:\n" + hex(again)));
        if (!same) status = 1;
        Sample.deinitialize();
        System.exit(status);
    }
}
