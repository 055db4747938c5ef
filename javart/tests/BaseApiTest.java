// The base-class API that generated classes call: element methods of lists, component
// slots, CHOICE flags, the enumerator table search, deferred components, object
// identifiers from contents octets, time values from their fields, the special REAL
// values and the ENCODED BY rules.
import com.vyr.asn1.*;
import com.vyr.metadata.*;
import java.util.Arrays;

public class BaseApiTest {
    public static void main(String[] args) {
        listElements();
        componentSlots();
        choices();
        enumeratorSearch();
        deferredComponents();
        objectIdentifiersFromOctets();
        timesFromFields();
        specialReals();
        encodedByRules();
        constrainedOpenTypes();
        Check.done("BaseApiTest");
    }

    static String list(AbstractCollection list) {
        StringBuilder text = new StringBuilder();
        for (int i = 0; i < list.getSize(); ++i)
            text.append(i > 0 ? "," : "").append(list.getElement(i));
        return text.toString();
    }

    static void listElements() {
        SequenceOf list = new SequenceOf();
        list.addElement(new INTEGER(1));
        list.addElement(new INTEGER(3));
        list.insertElement(new INTEGER(2), 1);
        Check.equal("1,2,3", list(list), "insert puts the element before the index");
        list.setElement(new INTEGER(9), 0);
        Check.equal("9,2,3", list(list), "set replaces");
        Check.isTrue(list.removeElement(new INTEGER(2)), "remove finds an equal element");
        Check.isTrue(!list.removeElement(new INTEGER(2)), "and only one");
        Check.equal("9,3", list(list), "after remove");
        Check.equal(new INTEGER(3), list.removeElementAt(1), "removeElementAt returns the element");
        Check.fails(IndexOutOfBoundsException.class, () -> list.insertElement(new INTEGER(5), 3), "an index past the end");
        Check.fails(IllegalArgumentException.class, () -> list.setElement(null, 0), "null is no element");
        list.removeAllElements();
        Check.equal(0, list.getSize(), "removeAllElements");

        SetOf deferred = new SetOf();
        for (AbstractData element : new AbstractData[] {new INTEGER(4), new INTEGER(5)})
            deferred.addElement(new DeferredComponent(element));
        Check.isTrue(deferred.removeDeferredElement(new INTEGER(5)), "a deferred element is found by its value");
        Check.equal(1, deferred.getSize(), "one left");
        Check.equal(new INTEGER(4), ((DeferredComponent) deferred.getElement(0)).getDecodedValue(), "the other one");
    }

    static void componentSlots() {
        Sequence sequence = new Sequence() {
            {
                mComponents = new AbstractData[2];
            }
        };
        Check.isTrue(!sequence.componentIsPresent(1), "a new slot is absent");
        sequence.setComponent(1, new BOOLEAN(true));
        Check.isTrue(sequence.componentIsPresent(1), "a set slot is present");
        sequence.setComponentAbsent(1);
        Check.isTrue(!sequence.componentIsPresent(1), "setComponentAbsent");
        Check.fails(UnsupportedOperationException.class, () -> sequence.createInstance(0),
                "the base class names no component class");
    }

    static void choices() {
        Choice choice = new Choice();
        Check.isTrue(!choice.hasChosenValue(), "nothing chosen at first");
        choice.setChosenValue(new INTEGER(7));
        choice.setChosenFlag(2);
        Check.equal(2, choice.getChosenFlag(), "the flag");
        Check.equal(new INTEGER(7), choice.getChosenValue(), "the value");
        choice.delete();
        Check.equal(0, choice.getChosenFlag(), "delete clears the flag");
        Check.equal(null, choice.getChosenValue(), "and the value");
        Check.fails(IllegalArgumentException.class, () -> choice.setChosenFlag(-1), "a negative flag");
    }

    static final class Color extends Enumerated {
        static final Color[] all = {new Color(7), new Color(8), new Color(20), new Color(8)};

        Color(long value) {
            super(value);
        }

        @Override
        public Enumerated[] getNamedNumbers() {
            return all;
        }
    }

    static void enumeratorSearch() {
        Object[][] cases = { // value, from, to, index
            {7L, 0, 4, 0}, {20L, 0, 4, 2}, {8L, 0, 4, 1}, {8L, 2, 4, 3}, {20L, 0, 2, -1}, {9L, 0, 4, -1},
            {7L, -5, 99, 0}, // bounds outside the array are clipped
        };
        for (Object[] c : cases)
            Check.equal(c[3], Enumerated.indexOfValue((Long) c[0], Color.all, (Integer) c[1], (Integer) c[2]),
                    "indexOfValue(" + c[0] + ", " + c[1] + ", " + c[2] + ")");
        Check.equal(-1, Enumerated.indexOfValue(7, null, 0, 1), "no array");
        Check.equal(2, new Color(20).indexOf(), "indexOf through getNamedNumbers");
        Check.equal(Color.all[2], new Color(0).lookupValue(20), "lookupValue");
        Check.equal(null, new Color(0).lookupValue(21), "an unknown value");
        Check.equal(7L, new Color(0).getFirstNumber(), "the first number");
    }

    static void deferredComponents() {
        Coder coder = ASN1Project.createBERCoder(new ASN1Project() {
        });
        DeferredComponent empty = new DeferredComponent();
        Check.fails(EncodeFailedException.class, () -> empty.encode(coder), "nothing to encode");
        Check.fails(DecodeFailedException.class, () -> empty.decode(coder, new INTEGER()), "nothing to decode");
        DeferredComponent held = new DeferredComponent(new INTEGER(2));
        Check.fails(EncodeNotSupportedException.class, () -> held.encode(coder), "the coder's answer reaches the caller");
        HugeDeferredComponent huge = new HugeDeferredComponent(new INTEGER(3));
        Check.equal(new INTEGER(3), huge.getDecodedValue(), "a huge deferred component keeps its value");
        Check.equal(huge, huge.clone(), "and its clone equals it");
    }

    static void objectIdentifiersFromOctets() {
        Object[][] cases = { // contents, arcs, relative
            {new byte[] {0x2A, (byte) 0x86, 0x48}, new long[] {1, 2, 840}, false},
            {new byte[] {(byte) 0x88, 0x37, 0x03}, new long[] {2, 999, 3}, false},
            {new byte[] {0x06, (byte) 0x81, 0x00}, new long[] {6, 128}, true},
        };
        for (Object[] c : cases) {
            AbstractObjectIdentifier oid = (Boolean) c[2] ? new RelativeObjectIdentifier((byte[]) c[0])
                                                          : new ObjectIdentifier((byte[]) c[0]);
            Check.equal(Arrays.toString((long[]) c[1]), Arrays.toString(oid.getArcs()), "arcs of " + Arrays.toString((byte[]) c[0]));
        }
        Check.fails(IllegalArgumentException.class, () -> new ObjectIdentifier(new byte[] {0x2A, (byte) 0x86}),
                "octets that end inside a subidentifier");
        Check.fails(IllegalArgumentException.class, () -> new RelativeObjectIdentifier(new byte[] {(byte) 0x80, 0x01}),
                "a subidentifier with a leading 0x80");
    }

    static void timesFromFields() {
        Check.equal("\"991231235959Z\"", new UTCTime(1999, 12, 31, 23, 59, 59, 0).toString(), "UTCTime in UTC");
        Check.equal("\"050102030405-0130\"", new UTCTime(new int[] {2005, 1, 2, 3, 4, 5, -90}).toString(),
                "UTCTime with a difference");
        Check.equal("\"20240229120000.5Z\"".replace(".5", ".005"),
                new GeneralizedTime(2024, 2, 29, 12, 0, 0, 0, 5, true).toString(), "GeneralizedTime in UTC with milliseconds");
        Check.equal("\"20240229120000+0200\"",
                new GeneralizedTime(new int[] {2024, 2, 29, 12, 0, 0, 120, 0}, false).toString(), "a local time with a difference");
        Check.equal("\"20240229120000\"", new GeneralizedTime(2024, 2, 29, 12, 0, 0, 0, 0, false).toString(), "local time");
        Check.isTrue(new UTCTime("9105062345Z").equals(new UTCTime("910506234500Z"))
                && new UTCTime("9105062345Z").hashCode() == new UTCTime("910506234500Z").hashCode(),
                "a UTCTime without seconds equals the one with seconds 00");
        Check.isTrue(!new UTCTime("9105062345Z").equals(new UTCTime("910506234501Z")), "other seconds differ");
        Check.equal("\"9105062345Z\"", new UTCTime("9105062345Z").toString(), "a UTCTime keeps its text");
        Check.fails(IllegalArgumentException.class, () -> new UTCTime(1999, 13, 1, 0, 0, 0, 0), "month 13");
        Check.fails(IllegalArgumentException.class, () -> new UTCTime(new int[] {1999, 1, 1}), "too few components");
    }

    static void specialReals() {
        Check.equal(Double.POSITIVE_INFINITY, Real.PLUS_INFINITY.doubleValue(), "PLUS_INFINITY");
        Check.isTrue(Double.isNaN(DecimalReal.NOT_A_NUMBER.doubleValue()), "a decimal NaN");
        Check.equal(DecimalReal.MINUS_INFINITY, new DecimalReal(Double.NEGATIVE_INFINITY), "decimal infinities compare");
        Check.isTrue(!DecimalReal.MINUS_INFINITY.equals(DecimalReal.PLUS_INFINITY), "of their sign");
        Check.equal(new DecimalReal("1.5"), new DecimalReal(1.5f), "from a float");
    }

    static void encodedByRules() {
        Object[][] rules = {
            {EncodedByBER.rules, "{ 2 1 1 }"}, {EncodedByCER.rules, "{ 2 1 2 0 }"}, {EncodedByDER.rules, "{ 2 1 2 1 }"},
            {EncodedByPERAligned.rules, "{ 2 1 3 0 0 }"}, {EncodedByPERUnaligned.rules, "{ 2 1 3 0 1 }"},
            {EncodedByBasicXER.rules, "{ 2 1 5 0 }"}, {EncodedByCanonicalXER.rules, "{ 2 1 5 1 }"},
            {EncodedByEXER.rules, "{ 2 1 5 2 }"}, {EncodedByBasicOER.rules, "{ 2 1 6 0 }"},
            {EncodedByCanonicalOER.rules, "{ 2 1 6 1 }"},
        };
        for (Object[] r : rules)
            Check.equal(r[1], ((EncodedBy) r[0]).getIdentifier().toString(), r[0].toString());
        Check.equal(EncodedByBER.rules, new EncodedBy(new ObjectIdentifier(new long[] {2, 1, 1})), "equal by identifier");
    }

    // A value of a type with a descriptor of its own, as a generated class gives it.
    static final class Described extends INTEGER {
        static final TypeInfo c_typeinfo = new TypeInfo(new QName("M", "Described"), TypeInfo.DESCRIPTOR);

        Described(long value) {
            super(value);
        }

        @Override
        public TypeInfo getTypeInfo() {
            return c_typeinfo;
        }
    }

    // An open type constrained by a component relation, as a generated "Constrained" class is.
    static final class Constrained extends OpenType {
        enum _Constrained { Described, _unknown }

        @SuppressWarnings("rawtypes")
        static java.util.Map<AbstractData, Enum> _map = initTypeIdsMap(
                new java.util.IdentityHashMap<AbstractData, Enum>(), _Constrained.class.getEnumConstants(),
                Described.c_typeinfo);

        @Override
        @SuppressWarnings("rawtypes")
        public java.util.Map<AbstractData, Enum> getTypeIdsMap() {
            return _map;
        }
    }

    static void constrainedOpenTypes() {
        Constrained value = new Constrained();
        Check.equal(null, value.getTypeID(), "no value, no type");
        value.setDecodedValue(new Described(5));
        Check.equal(Constrained._Constrained.Described, value.getTypeID(), "the type found through the descriptor");
        value.setDecodedValue(new INTEGER(5));
        Check.equal(null, value.getTypeID(), "a value without a descriptor of the map");
        value.setTypeID(Constrained._Constrained._unknown);
        Check.equal(Constrained._Constrained._unknown, value.getTypeID(), "a type set with the value wins");
        Check.equal(1, Constrained._map.size(), "one descriptor per possible type, none for _unknown");
    }
}
