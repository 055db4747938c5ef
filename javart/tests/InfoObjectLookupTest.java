// The object set operations that generated open-type lookups call: objects() in order and
// unchangeable, getObject by the unique key, also for an object added to an extensible set.
import com.vyr.asn1.InfoObject;
import com.vyr.asn1.InfoObjectHashSet;
import com.vyr.asn1.InfoObjectSet;
import com.vyr.asn1.UniqueKey;
import java.util.List;

public class InfoObjectLookupTest {
    static class Command extends InfoObject implements UniqueKey<Integer> {
        final int code;

        Command(int code) {
            this.code = code;
        }

        @Override
        public Integer getUniqueKey() {
            return code;
        }
    }

    public static void main(String[] args) {
        Command one = new Command(1), two = new Command(2), three = new Command(3);
        InfoObjectSet<Command> plain = new InfoObjectSet<>(new Command[] {two, one}, 0);
        List<Command> objects = plain.objects();
        Check.equal(2, objects.size(), "objects(): every object");
        Check.isTrue(objects.get(0) == two && objects.get(1) == one, "objects(): in the set's order");
        Check.fails(UnsupportedOperationException.class, () -> plain.objects().add(three), "objects(): the view cannot be changed");

        InfoObjectHashSet<Integer, Command> keyed =
                new InfoObjectHashSet<>(new Command[] {one, two}, InfoObjectSet.EXTENSIBLE, "M", "Commands");
        Check.isTrue(keyed.getObject(2) == two, "getObject: the object of the key");
        Check.isTrue(keyed.getObject(3) == null, "getObject: no object of an unknown key");
        keyed.add(three);
        Check.isTrue(keyed.getObject(3) == three, "getObject: an object added at run time is found by its key");
        Check.equal(3, keyed.objects().size(), "objects(): the added object too");
        Check.done("InfoObjectLookupTest");
    }
}
