// The assertion helper of the run-time's test programs: each check that fails prints
// what was expected and what came, and the program ends with status 1 when any failed.
import java.util.Objects;

final class Check {
    private static int failures;

    private Check() {
    }

    interface Action {
        void run() throws Exception;
    }

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) fail(what + ": expected <" + expected + "> but got <" + actual + ">");
    }

    static void isTrue(boolean condition, String what) {
        if (!condition) fail(what);
    }

    /** The action must throw an exception of the class (or a subclass). */
    static void fails(Class<? extends Throwable> expected, Action action, String what) {
        try {
            action.run();
        } catch (Throwable thrown) {
            if (!expected.isInstance(thrown))
                fail(what + ": expected " + expected.getSimpleName() + " but got " + thrown);
            return;
        }
        fail(what + ": expected " + expected.getSimpleName() + " but nothing was thrown");
    }

    static void fail(String message) {
        ++failures;
        System.out.println("FAILED: " + message);
    }

    /** Ends the program: status 1 after any failure. */
    static void done(String program) {
        if (failures > 0) {
            System.out.println(program + ": " + failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println(program + ": passed");
    }
}
