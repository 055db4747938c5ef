// The RRC messages of the benchmark inputs (UNALIGNED PER octets of an independent
// implementation, one "PDU-type-name hex" a line in the file given as the argument) decoded
// by the time-optimized classes of package rrc.x, written as XER and read back, and encoded
// again to the same octets. The system-information message holds a SEQUENCE OF CHOICE whose
// alternative sib4 is an empty SEQUENCE, written as the empty element <sib4/>. A message type
// that the module also uses in a CONTAINING constraint (DL-DCCH-Message) is a PDU with coder
// methods of its own like the others. With a second argument, each message's XER document
// is written into that directory as <line number>-<PDU type name>.xml.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.asn1printer.DataPrinter;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;

public class RrcXerRoundTrip {
    static int failures = 0;

    static void fail(String what) {
        ++failures;
        System.out.println("FAILED: " + what);
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) text.append(String.format("%02x", b & 0xFF));
        return text.toString();
    }

    public static void main(String[] args) throws Exception {
        Coder uper = rrc.x.X.getPERUnalignedCoder();
        Coder xer = rrc.x.X.getXERCoder();
        int messages = 0;
        int number = 0;
        boolean emptyAlternative = false;
        for (String line : Files.readAllLines(Paths.get(args[0]))) {
            ++number;
            String[] row = line.trim().split(" ");
            if (row.length != 2) continue;
            String what = row[0] + " " + row[1];
            ++messages;
            try {
                byte[] input = new byte[row[1].length() / 2];
                for (int i = 0; i < input.length; ++i)
                    input[i] = (byte) Integer.parseInt(row[1].substring(2 * i, 2 * i + 2), 16);
                Class<?> type = Class.forName("rrc.x.eutra_rrc_definitions." + row[0].replace('-', '_'));
                AbstractData value = uper.decode(new ByteArrayInputStream(input),
                                                 (AbstractData) type.getDeclaredConstructor().newInstance());
                ByteArrayOutputStream document = new ByteArrayOutputStream();
                xer.encode(value, document);
                String text = document.toString(StandardCharsets.UTF_8);
                if (args.length > 1) Files.write(Paths.get(args[1], number + "-" + row[0] + ".xml"), document.toByteArray());
                if (text.contains("<sib4/>")) emptyAlternative = true;
                AbstractData again = xer.decode(new ByteArrayInputStream(document.toByteArray()),
                                                (AbstractData) type.getDeclaredConstructor().newInstance());
                if (!again.equals(value)) fail(what + ": read back from XER as another value");
                ByteArrayOutputStream octets = new ByteArrayOutputStream();
                uper.encode(again, octets);
                if (!hex(octets.toByteArray()).equals(row[1].toLowerCase()))
                    fail(what + ": encoded again as " + hex(octets.toByteArray()));
                if (new DataPrinter().print(again) == null) fail(what + ": not printed");
            } catch (Exception e) {
                fail(what + ": " + e);
            }
        }
        if (messages == 0) fail("no messages in " + args[0]);
        if (!emptyAlternative) fail("no message wrote the empty alternative element <sib4/>");
        if (failures > 0) {
            System.out.println(failures + " failures");
            System.exit(1);
        }
        System.out.println(messages + " messages passed");
    }
}
