// Builds values through the API that jalvern generates for testdata/java/value-classes.asn
// and checks what it reads back: component setters and getters, presence and deletion,
// DEFAULT values, CHOICE factories and chosen flags, list element methods, named numbers,
// named bits and enumeration lookups, deferred components and contained values. The same
// program runs against the tree written with and without -toed (the argument "toed" or
// "plain"); the few methods that only one of them has are reached by reflection.
import com.vyr.asn1.*;
import demo.values.value_classes.*;
import java.lang.reflect.Method;
import java.util.Objects;

public class ValueApiTest {
    private static int failures;
    private static boolean toed;

    static void equal(Object expected, Object actual, String what) {
        if (!Objects.equals(expected, actual)) fail(what + ": expected <" + expected + "> but got <" + actual + ">");
    }

    static void check(boolean condition, String what) {
        if (!condition) fail(what);
    }

    static void fail(String message) {
        ++failures;
        System.out.println("FAILED: " + message);
    }

    interface Action {
        void run() throws Exception;
    }

    static void fails(Class<? extends Throwable> expected, Action action, String what) {
        try {
            action.run();
        } catch (Throwable thrown) {
            if (!expected.isInstance(thrown)) fail(what + ": expected " + expected.getSimpleName() + " but got " + thrown);
            return;
        }
        fail(what + ": expected " + expected.getSimpleName() + " but nothing was thrown");
    }

    public static void main(String[] args) throws Exception {
        toed = args.length > 0 && args[0].equals("toed");
        components();
        defaults();
        set();
        choices();
        lists();
        enumerations();
        namedNumbersAndBits();
        deferredAndContained();
        if (failures > 0) {
            System.out.println("ValueApiTest (" + (toed ? "toed" : "plain") + "): " + failures + " check(s) failed");
            System.exit(1);
        }
        System.out.println("ValueApiTest (" + (toed ? "toed" : "plain") + "): passed");
    }

    static void components() {
        Entry record = new Entry();
        record.setId(42);
        equal(42L, record.getId(), "a primitive setter and getter");
        record.setId(new INTEGER(-3));
        equal(-3L, record.getId(), "the setter of the class");
        check(!record.hasName(), "an OPTIONAL component is absent at first");
        record.setName(new IA5String("Ada"));
        check(record.hasName(), "and present once set");
        equal("Ada", record.getName().stringValue(), "its value");
        record.deleteName();
        check(!record.hasName(), "delete makes it absent");
        equal(null, record.getName(), "an absent component reads null");
        record.setRatio(2.5);
        equal(2.5, record.getRatio(), "a REAL component");
        record.setOrigin(new Point(3, 4));
        equal(4L, record.getOrigin().getY(), "a component of a named type");
        record.setWide(new UniversalString(new int[] {0x1F600, 'x'}));
        equal(2, record.getWide().getSize(), "a UniversalString from code points");
        Point point = new Point(7, 8);
        equal(7L, point.getX(), "the component constructor");
        Entry required = new Entry(new INTEGER(1));
        equal(1L, required.getId(), "the constructor of the required components");
    }

    static void defaults() {
        Entry record = new Entry();
        check(!record.hasCount(), "a DEFAULT component is absent at first");
        equal(7L, record.getCount(), "its getter gives the DEFAULT value");
        equal(true, record.getEnabled(), "a BOOLEAN DEFAULT");
        equal("none", record.getLabel().stringValue(), "a string DEFAULT");
        equal(5L, record.getColor().longValue(), "an enumerated DEFAULT");
        equal(0L, record.getKind().longValue(), "the DEFAULT of an inner enumeration");
        check(record.hasDefaultCount(), "hasDefault");
        record.setCount(9);
        check(record.hasCount(), "present once set");
        equal(9L, record.getCount(), "the value set wins over the DEFAULT");
        record.setCountToDefault();
        check(record.hasCount(), "set to the DEFAULT it is present");
        equal(7L, record.getCount(), "with the DEFAULT value");
        record.setLabel(new UTF8String("mine"));
        equal("mine", record.getLabel().stringValue(), "a string component set");
        check(record.getColor() != record.getColor(), "the DEFAULT of a class is handed out as a copy");
        equal(Color.Color_blue, record.getColor(), "equal to the enumerator");
    }

    static void set() {
        Settings settings = new Settings();
        settings.setLevel(Level.valueOf(2));
        equal(2L, settings.getLevel().longValue(), "a SET component");
        equal(5L, settings.getPriority().longValue(), "a DEFAULT named number");
        settings.setPriority(new Priority(Priority.Value.Priority_urgent));
        equal(1L, settings.getPriority().longValue(), "set from a named number");
        check(!settings.hasFlags(), "an OPTIONAL BIT STRING");
        settings.setFlags(new Flags(new byte[] {(byte) 0x80}, 1));
        check(settings.getFlags().getBit(Flags.Flags_read), "its bit by name");
    }

    static void choices() {
        Shape circle = Shape.createShapeWithCircle(3);
        equal(Shape.circle_chosen, circle.getChosenFlag(), "the factory chooses");
        check(circle.hasCircle() && !circle.hasSquare(), "has of the chosen and of another alternative");
        equal(3L, circle.getCircle().longValue(), "the chosen value");
        equal(null, circle.getSquare(), "another alternative reads null");
        circle.setSquare(new Point(1, 2));
        equal(Shape.square_chosen, circle.getChosenFlag(), "a setter chooses again");
        equal(2L, circle.getSquare().getY(), "the new value");
        equal(null, circle.getCircle(), "the old alternative is gone");
        Shape.Inner inner = Shape.Inner.createInnerWithOff(true);
        Shape outer = Shape.createShapeWith_inner(inner);
        equal(true, outer.get_inner().getOff().booleanValue(), "a nested CHOICE class");
        check(Shape.circle_chosen != Shape.square_chosen && Shape.named_chosen != Shape._inner_chosen,
                "the alternatives have numbers of their own");
        if (!toed) {
            equal(INTEGER.class, new Shape().createInstance(Shape.circle_chosen).getClass(), "createInstance");
            fails(InternalError.class, () -> new Shape().createInstance(99), "createInstance of no alternative");
        }
    }

    // The number of elements read through the generated get (the -toed list classes do
    // not have getSize until their class methods are written).
    static int size(Object list) throws Exception {
        Method get = list.getClass().getMethod("get", int.class);
        for (int i = 0;; ++i) {
            try {
                get.invoke(list, i);
            } catch (java.lang.reflect.InvocationTargetException e) {
                if (e.getCause() instanceof IndexOutOfBoundsException) return i;
                throw e;
            }
        }
    }

    static void lists() throws Exception {
        Numbers numbers = new Numbers();
        numbers.add(new INTEGER(1));
        numbers.add(new INTEGER(3));
        numbers.insert(new INTEGER(2), 1);
        equal(3, size(numbers), "add and insert");
        equal(2L, numbers.get(1).longValue(), "insert puts the element at the index");
        numbers.set(new INTEGER(9), 0);
        equal(9L, numbers.get(0).longValue(), "set replaces");
        numbers.remove(new INTEGER(2));
        equal(2, size(numbers), "remove by element");
        equal(3L, numbers.get(1).longValue(), "the one after it moves up");
        if (toed) {
            Numbers.class.getMethod("remove", int.class).invoke(numbers, 0);
            equal(1, size(numbers), "remove by index");
        } else {
            equal(INTEGER.class, numbers.createInstance().getClass(), "createInstance of the element class");
        }

        Names names = new Names();
        names.add(new IA5String("b"));
        names.add(new IA5String("a"));
        equal("a", names.get(1).stringValue(), "a SET OF keeps the order of addition");

        Grid grid = new Grid(new Point[] {new Point(1, 1), new Point(2, 2)});
        equal(2, size(grid), "the constructor from an array");
        grid.add(new Point(3, 3));
        grid.remove(grid.get(0));
        equal(2L, grid.get(0).getX(), "an unbounded list");
        Tags_ tags = new Tags_();
        tags.add(Level.valueOf(10));
        equal(Level.valueOf(10), tags.get(0), "a list of enumerators");
    }

    static Object invokeStatic(Class<?> type, String name, Class<?> parameter, Object argument) throws Exception {
        return type.getMethod(name, parameter).invoke(null, argument);
    }

    static void enumerations() throws Exception {
        // Runs of consecutive values, an extensible list and a list searched by table.
        Object[][] lookups = { // class, value, index (-1: none)
            {Color.class, 0L, 0}, {Color.class, 5L, 2}, {Color.class, 2L, -1},
            {Level.class, 3L, 2}, {Level.class, 10L, 3}, {Level.class, 20L, 4}, {Level.class, 4L, -1},
            {Level.class, -1L, -1},
            {Sparse.class, 15L, 6}, {Sparse.class, 16L, 7}, {Sparse.class, 7L, -1}, {Sparse.class, 0L, 0},
        };
        for (Object[] row : lookups) {
            Class<?> type = (Class<?>) row[0];
            long value = (Long) row[1];
            int index = (Integer) row[2];
            String what = type.getSimpleName() + " " + value;
            Enumerated found = (Enumerated) invokeStatic(type, "valueOf", long.class, value);
            if (index < 0) {
                equal(null, found, what + " names no enumerator");
                equal(-1, invokeStatic(type, "indexOfValue", long.class, value), what + ": indexOfValue");
                continue;
            }
            Enumerated[] all = found.getNamedNumbers();
            check(found == all[index], what + ": valueOf gives the enumerator itself");
            equal(index, found.indexOf(), what + ": indexOf");
            equal(value, found.longValue(), what + ": its value");
            if (toed) {
                check(invokeStatic(type, "valueAt", int.class, index) == found, what + ": valueAt");
            } else {
                check(found.lookupValue(value) == found, what + ": lookupValue");
            }
        }
        check(Color.valueOf(1) == Color.Color_green, "the enumerator constants are the array's instances");
        equal(Level.class, Level.valueOf(1).getClass(), "instances of the class itself");
        if (toed) {
            fails(java.lang.reflect.InvocationTargetException.class,
                    () -> invokeStatic(Color.class, "valueAt", int.class, 3), "valueAt past a closed list");
            equal(null, invokeStatic(Level.class, "valueAt", int.class, 5), "valueAt past an extensible list");
            equal("high", Level.valueOf(3).name(), "the name of an enumerator");
        } else {
            equal(null, Color.Color_green.lookupValue(7), "lookupValue of an unknown value");
        }
    }

    static void namedNumbersAndBits() {
        equal(1L, Priority.Value.Priority_urgent, "a named number");
        equal(3000000000L, Priority.Value.Priority_huge, "a named number beyond int");
        equal(1L, Value.Value_.one, "the class of the named numbers of a class named Value");
        equal(0, Flags.Flags_read, "a named bit");
        equal(4, Flags.Flags_exec, "another named bit");
        equal(7L, new Priority(7L).longValue(), "an INTEGER class from a long");
        equal(7L, new Priority((short) 7).longValue(), "from a short");
    }

    static void deferredAndContained() throws Exception {
        Envelope envelope = new Envelope();
        envelope.setPayload(new Point(5, 6));
        equal(6L, envelope.getPayload().getY(), "a deferred component's value");
        equal(null, envelope.getEncodedPayload(), "it has no encoding yet");
        envelope.setPayload(new Point(7, 8));
        equal(7L, envelope.getPayload().getX(), "set again, the value is replaced");
        check(!envelope.hasNote(), "a USERFIELD component is absent at first");
        envelope.setNote(11);
        check(envelope.hasNote(), "and present once set");
        equal(11L, envelope.getNote(), "its value");
        envelope.deleteNote();
        check(!envelope.hasNote(), "and absent once deleted");
        // The contained value of a contents constraint is of the class of the type it names.
        Envelope.Packed packed = new Envelope.Packed(new Point(1, 2));
        envelope.setPacked(packed);
        equal(2L, envelope.getPacked().getContainedValue().getY(), "a contained value");
        envelope.setBits(new Envelope.Bits(new byte[] {0x02, 0x01, 0x05}, 24));
        equal(3, envelope.getBits().getEncodedValue().length, "a contained value's encoding");

        Batch batch = new Batch();
        batch.add(new Point(1, 0));
        batch.add(new Point(2, 0));
        equal(2L, batch.get(1).getX(), "deferred elements");
        batch.remove(new Point(1, 0));
        equal(2L, batch.get(0).getX(), "a deferred element removed by its value");

        Pick pick = new Pick();
        pick.setLater(new Point(3, 4));
        check(pick.hasLater(), "a deferred alternative is chosen");
        equal(4L, pick.getLater().getY(), "and read back");
        equal(Point.class, pick.getChosenValue().getClass(), "getChosenValue opens the deferred component");
        pick.setNow(5);
        equal(null, pick.getLater(), "another alternative chosen");

        Holder holder = new Holder(new Entry());
        check(holder.getContainedValue() != null, "a top-level contained value");
    }
}
