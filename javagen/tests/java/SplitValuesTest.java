// Reads the value references that jalvern writes for testdata/java/split-values.asn under
// -splitvalues (into the package demo.s) and checks that the values given by another value
// reference hold that value's contents: each is built by that value's init_ method.
import demo.s.parts.*;
import java.util.Objects;

public class SplitValuesTest {
    private static int failures;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) {
            ++failures;
            System.out.println("FAILED: " + what + ": expected <" + expected + "> but got <" + actual + ">");
        }
    }

    public static void main(String[] args) {
        equal(7L, Parts.innerVal.getA(), "innerVal.a");
        equal(1L, Parts._outer.getN(), "outer.n");
        equal(7L, Parts._outer.get_inner().getA(), "outer.inner is innerVal");
        equal(Parts.innerVal, Parts._outer.get_inner(), "outer.inner equals innerVal");
        equal(8L, Parts.inPlace.get_inner().getA(), "inPlace.inner written in place");
        equal(2, Parts.list.getSize(), "the size of list");
        equal(Parts.innerVal, Parts.list.get(0), "list's first element is innerVal");
        equal(9L, Parts.list.get(1).getA(), "list's second element");
        equal(Parts.innerVal, Parts.pick.getChosenValue(), "pick chooses one with innerVal");
        // Each init_ call builds a new value: changing one leaves the others alone.
        Parts._outer.get_inner().setA(70);
        equal(7L, Parts.innerVal.getA(), "innerVal keeps its value");
        System.out.println(failures == 0 ? "SplitValuesTest: passed" : "SplitValuesTest: " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }
}
