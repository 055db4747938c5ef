// The cost of one call of a project coder (com.vyr.asn1.Coder.decode and encode) beside the
// generated PDU method called directly, over the RRC messages of the benchmark inputs (one
// "PDU-type-name hex" a line in the file given as the first argument; the classes of package
// rrc.x, written with -toed -root -uper). With a second argument n only the message of line n
// (from 1) is timed, so that each message gets a JVM whose compiled code was profiled by it
// alone. Both ways of a direction are warmed, then timed in alternating rounds of calls, so
// that both see the same compiled code and the same load of the machine; the line of a
// message and direction gives the nanoseconds per call of each way, the fastest round of each:
//   decode <PDU> <hex> coder <ns> direct <ns>
// A message that does not decode to the same value both ways, or does not encode back to its
// octets, ends the run with status 1.
import com.vyr.asn1.AbstractData;
import com.vyr.asn1.Coder;
import com.vyr.coders.InputBitStream;
import com.vyr.coders.OutputBitStream;
import com.vyr.coders.per.PerCoder;
import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import rrc.x.eutra_rrc_definitions.*;

public class CoderCallBench {
    interface Call {
        Object run() throws Exception;
    }

    // The generated PDU decoder and encoder of each message type, called directly.
    interface Direct {
        AbstractData decode(PerCoder coder, InputBitStream source) throws Exception;
    }

    static Direct direct(String type) {
        switch (type) {
        case "PCCH-Message": return (c, s) -> new PCCH_Message().decode(c, s);
        case "BCCH-BCH-Message": return (c, s) -> new BCCH_BCH_Message().decode(c, s);
        case "BCCH-DL-SCH-Message": return (c, s) -> new BCCH_DL_SCH_Message().decode(c, s);
        case "DL-DCCH-Message": return (c, s) -> new DL_DCCH_Message().decode(c, s);
        case "UL-DCCH-Message": return (c, s) -> new UL_DCCH_Message().decode(c, s);
        case "DL-CCCH-Message": return (c, s) -> new DL_CCCH_Message().decode(c, s);
        case "UL-CCCH-Message": return (c, s) -> new UL_CCCH_Message().decode(c, s);
        default: return null;
        }
    }

    static int encodeDirect(AbstractData value, PerCoder coder, OutputBitStream sink) throws Exception {
        if (value instanceof PCCH_Message) return ((PCCH_Message) value).encode(coder, sink);
        if (value instanceof BCCH_BCH_Message) return ((BCCH_BCH_Message) value).encode(coder, sink);
        if (value instanceof BCCH_DL_SCH_Message) return ((BCCH_DL_SCH_Message) value).encode(coder, sink);
        if (value instanceof DL_DCCH_Message) return ((DL_DCCH_Message) value).encode(coder, sink);
        if (value instanceof UL_DCCH_Message) return ((UL_DCCH_Message) value).encode(coder, sink);
        if (value instanceof DL_CCCH_Message) return ((DL_CCCH_Message) value).encode(coder, sink);
        if (value instanceof UL_CCCH_Message) return ((UL_CCCH_Message) value).encode(coder, sink);
        throw new IllegalArgumentException("no direct encoder for " + value.getClass());
    }

    static volatile Object sinkhole;

    // Runs the call for about the given milliseconds.
    static void warm(Call call, long millis) throws Exception {
        long end = System.nanoTime() + millis * 1_000_000L;
        while (System.nanoTime() < end)
            for (int i = 0; i < 1000; ++i) sinkhole = call.run();
    }

    // Nanoseconds per call of one round of calls.
    static double round(Call call, int calls) throws Exception {
        long start = System.nanoTime();
        for (int i = 0; i < calls; ++i) sinkhole = call.run();
        return (System.nanoTime() - start) / (double) calls;
    }

    // Nanoseconds per call of the two ways: the fastest of alternating rounds.
    static double[] time(Call coder, Call direct) throws Exception {
        warm(coder, 400);
        warm(direct, 400);
        int calls = Math.max(1000, (int) (2_000_000 / Math.max(1.0, round(direct, 1000))));
        double[] best = {Double.MAX_VALUE, Double.MAX_VALUE};
        for (int r = 0; r < 15; ++r) {
            best[0] = Math.min(best[0], round(coder, calls));
            best[1] = Math.min(best[1], round(direct, calls));
        }
        return best;
    }

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) text.append(String.format("%02x", b & 0xFF));
        return text.toString();
    }

    public static void main(String[] args) throws Exception {
        Coder uper = rrc.x.X.getPERUnalignedCoder();
        int only = args.length > 1 ? Integer.parseInt(args[1]) : 0;
        List<String> lines = new ArrayList<>();
        int number = 0;
        for (String line : Files.readAllLines(Paths.get(args[0]))) {
            ++number;
            if (only != 0 && number != only) continue;
            String[] row = line.trim().split(" ");
            if (row.length != 2) continue;
            byte[] input = new byte[row[1].length() / 2];
            for (int i = 0; i < input.length; ++i)
                input[i] = (byte) Integer.parseInt(row[1].substring(2 * i, 2 * i + 2), 16);
            Direct decoder = direct(row[0]);
            if (decoder == null) continue;
            Class<?> type = Class.forName("rrc.x.eutra_rrc_definitions." + row[0].replace('-', '_'));
            AbstractData prototype = (AbstractData) type.getDeclaredConstructor().newInstance();
            AbstractData viaCoder = uper.decode(new ByteArrayInputStream(input), prototype);
            AbstractData direct = decoder.decode(new PerCoder(false), new InputBitStream(input));
            ByteArrayOutputStream again = new ByteArrayOutputStream();
            uper.encode(viaCoder, again);
            if (!viaCoder.equals(direct) || !hex(again.toByteArray()).equals(row[1].toLowerCase())) {
                System.out.println("FAILED: " + row[0] + " " + row[1] + " does not decode and encode back alike");
                System.exit(1);
            }
            String what = row[0] + " " + row[1].toLowerCase();
            double[] decode = time(() -> uper.decode(new ByteArrayInputStream(input), prototype),
                                   () -> decoder.decode(new PerCoder(false), new InputBitStream(input)));
            double[] encode = time(() -> {
                ByteArrayOutputStream sink = new ByteArrayOutputStream();
                uper.encode(viaCoder, sink);
                return sink.toByteArray();
            }, () -> {
                OutputBitStream sink = new OutputBitStream();
                encodeDirect(viaCoder, new PerCoder(false), sink);
                return PerCoder.completeEncoding(sink.toByteArray());
            });
            lines.add(String.format("decode %s coder %.1f direct %.1f", what, decode[0], decode[1]));
            lines.add(String.format("encode %s coder %.1f direct %.1f", what, encode[0], encode[1]));
        }
        if (lines.isEmpty()) {
            System.out.println("FAILED: no message of " + args[0] + (only != 0 ? " at line " + only : ""));
            System.exit(1);
        }
        for (String line : lines) System.out.println(line);
    }
}
