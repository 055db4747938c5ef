// Runs values through coders: each value is encoded with each coder, decoded into a
// fresh instance of its class and compared with the original by value (equalTo). One line
// is printed per value and coder; every pair that fails counts, and the count is the
// status the test program exits with. A value that the coder does not code at all (an
// information object, a value of a type that is no PDU) is listed as skipped, with the
// reason, and does not count.
package com.vyr.asn1;

import java.io.ByteArrayInputStream;
import java.io.ByteArrayOutputStream;

public class TestTool {
    private int failures = 0;
    private int pairs = 0;
    private int skipped = 0;

    public TestTool(String[] args) {
    }

    /** Runs every value through every coder; `debug` prints the encodings' sizes too. */
    public void testValues(Coder[] coders, TestValue[] values, boolean debug) {
        for (TestValue test : values) {
            if (test == null) continue;
            for (Coder coder : coders) {
                if (coder == null) continue;
                ++pairs;
                String outcome;
                try {
                    ByteArrayOutputStream sink = new ByteArrayOutputStream();
                    coder.encode(test.value, sink);
                    byte[] encoding = sink.toByteArray();
                    AbstractData decoded = coder.decode(new ByteArrayInputStream(encoding), test.value);
                    if (test.value == null ? decoded == null : test.value.equalTo(decoded)) {
                        outcome = "passed" + (debug ? " (" + encoding.length + " octets)" : "");
                    } else {
                        outcome = "FAILED: the decoded value differs";
                        ++failures;
                    }
                } catch (EncodeNotSupportedException e) {
                    outcome = "skipped: " + e.getMessage();
                    ++skipped;
                } catch (Exception e) {
                    outcome = "FAILED: " + e.getMessage();
                    ++failures;
                }
                System.out.println(test.asn1Name + " [" + coder.getRuleName() + "]: " + outcome);
            }
        }
        System.out.println(pairs + " value/coder pairs, " + failures + " failed, " + skipped + " skipped");
    }

    /** The number of failed pairs: 0 when every value survived every coder. */
    public int getTestResults() {
        return failures;
    }
}
