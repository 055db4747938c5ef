// Reads the value references that jalvern writes for testdata/java/values.asn (into the
// package demo.v) and checks them against the values of the module text: the arcs of an
// OBJECT IDENTIFIER, two REAL values, a UTCTime and a GeneralizedTime, a BMPString with
// a backslash and a non-ASCII character, a BIT STRING and a SEQUENCE value with a
// component whose type has a DEFAULT value.
import demo.v.values.*;
import java.util.Arrays;
import java.util.Objects;

public class ValueRefsTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    public static void main(String[] args) {
        equal("[1, 2, 840, 113549]", Arrays.toString(Values.rsa.getArcs()), "the arcs of rsa");
        equal(0.5, Values.half.doubleValue(), "half");
        // 3 * 2^-2
        equal(0.75, Values.power.doubleValue(), "power");
        equal("240501120000Z", Values.noon.stringValue(), "noon");
        equal("20240501120000.250Z", Values.stamp.stringValue(), "stamp");
        equal("C:\\dir\u00e9", Values.path.stringValue(), "path");
        equal(4, Values.flags.getSize(), "the size of flags");
        equal("true false true true", Values.flags.getBit(0) + " " + Values.flags.getBit(1) + " "
                + Values.flags.getBit(2) + " " + Values.flags.getBit(3), "the bits of flags");
        // "outer" and "inner" are reserved words of Java's past: the names get a "_".
        equal(1L, Values._outer.getN(), "outer.n");
        equal(2L, Values._outer.get_inner().getA(), "outer.inner.a");
        equal(false, Values._outer.get_inner().hasB(), "outer.inner has no b");
        // The DEFAULT value of the component: { a 7, b "seven" }.
        equal(7L, Outer.inner__default.getA(), "the DEFAULT of inner, a");
        equal("seven", Outer.inner__default.getB().stringValue(), "the DEFAULT of inner, b");
        equal(7L, new Outer().get_inner().getA(), "an absent inner reads as its DEFAULT");
        System.out.println(failures == 0 ? "ValueRefsTest: passed" : "ValueRefsTest: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
