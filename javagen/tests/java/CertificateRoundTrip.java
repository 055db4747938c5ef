// Real data for the DER methods that jalvern -toed -der writes for the X.509 module of the
// public corpus (package demo.x509.pkix1explicit88): every "CERTIFICATE" block of the PEM
// files named on the command line (or listed, one a line, in a file named "@list") is
// decoded as Certificate, using every one of its octets, and encoded again under DER to
// exactly the octets it was read from. Prints one line per certificate that fails, naming
// its file, then "CertificateRoundTrip: N of M certificates round-trip" and, when all do,
// "CertificateRoundTrip: passed"; exits 1 on any failure or when no certificate was read.
import com.vyr.coders.ber.DecoderInput;
import com.vyr.coders.ber.DecoderInputByteBuffer;
import com.vyr.coders.ber.EncoderOutput;
import com.vyr.coders.der.DerCoder;
import demo.x509.pkix1explicit88.Certificate;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Base64;
import java.util.List;

public class CertificateRoundTrip {
    static final String BEGIN = "-----BEGIN CERTIFICATE-----";
    static final String END = "-----END CERTIFICATE-----";

    static String hex(byte[] bytes) {
        StringBuilder text = new StringBuilder();
        for (byte b : bytes) {
            if (text.length() > 0) text.append(' ');
            text.append(String.format("%02X", b & 0xFF));
        }
        return text.toString();
    }

    // The DER octets of each certificate block of the PEM text; null for a block whose
    // base64 text is bad, so that the caller names the file.
    static List<byte[]> certificates(String text) {
        List<byte[]> out = new ArrayList<>();
        for (int at = text.indexOf(BEGIN); at >= 0; at = text.indexOf(BEGIN, at)) {
            int from = at + BEGIN.length();
            int to = text.indexOf(END, from);
            if (to < 0) break;
            try {
                out.add(Base64.getMimeDecoder().decode(text.substring(from, to).trim()));
            } catch (IllegalArgumentException e) {
                out.add(null);
            }
            at = to + END.length();
        }
        return out;
    }

    // Null when the octets decode and encode again to themselves, else what went wrong.
    static String roundTrip(byte[] der) {
        try {
            DecoderInput source = new DecoderInputByteBuffer(der);
            int tag = source.decodeTagLength();
            Certificate value = (Certificate) new Certificate().decode(new DerCoder(), source, tag);
            if (source.position() != der.length)
                return (der.length - source.position()) + " octets left after the decoded value";
            EncoderOutput sink = new EncoderOutput();
            int count = value.encode(new DerCoder(), sink);
            byte[] again = sink.toByteArray();
            if (count != again.length) return "the encoder counts " + count + " octets of " + again.length;
            if (!java.util.Arrays.equals(again, der))
                return "DER encoding differs\n  read    " + hex(der) + "\n  encoded " + hex(again);
            return null;
        } catch (Exception e) {
            return e.toString();
        }
    }

    public static void main(String[] args) throws Exception {
        List<String> files = new ArrayList<>();
        for (String arg : args) {
            if (arg.startsWith("@")) {
                for (String line : Files.readAllLines(Paths.get(arg.substring(1)), StandardCharsets.UTF_8))
                    if (!line.isBlank()) files.add(line.trim());
            } else {
                files.add(arg);
            }
        }
        int total = 0, good = 0;
        for (String file : files) {
            String text;
            try {
                text = new String(Files.readAllBytes(Paths.get(file)), StandardCharsets.ISO_8859_1);
            } catch (java.io.IOException | java.nio.file.InvalidPathException e) {
                ++total;
                System.out.println("FAILED: " + file + ": " + e);
                continue;
            }
            for (byte[] der : certificates(text)) {
                ++total;
                String fault = der == null ? "bad base64 text" : roundTrip(der);
                if (fault == null)
                    ++good;
                else
                    System.out.println("FAILED: " + file + ": " + fault);
            }
        }
        System.out.println("CertificateRoundTrip: " + good + " of " + total + " certificates round-trip");
        if (total == 0 || good != total) System.exit(1);
        System.out.println("CertificateRoundTrip: passed");
    }
}
