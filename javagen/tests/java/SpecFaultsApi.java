// Runs the classes of the fixtures of faults that real specifications showed
// (testdata/java: unique-defined-keys, list-element-names, object-type-imported,
// contained-open-type, objects-through-parameter, object-of-parameter-class), compiled
// into the packages demo.<fixture without hyphens>, with the default classes (argument
// "default") or with -toed (argument "toed"), through the API that both forms share: a list
// written in place takes elements of the named element type; the type fields of objects
// name the classes of their types; the type of a contained open type's value is found by
// its descriptor or its class; the types that a parameterized type reaches through a named
// object have their classes. Prints "SpecFaultsApi: passed" or the failures and exits 1.
import com.vyr.asn1.*;

public class SpecFaultsApi {
    static int failures = 0;

    static void check(boolean ok, String what) {
        if (ok) return;
        ++failures;
        System.out.println("FAILED: " + what);
    }

    public static void main(String[] args) throws Exception {
        boolean toed = args.length > 0 && args[0].equals("toed");

        // The list class I.B holds values of the type B, which shares its name.
        demo.listelementnames.listelementnames.I.B list = new demo.listelementnames.listelementnames.I.B();
        list.add(new demo.listelementnames.listelementnames.B(5));
        list.add(new demo.listelementnames.listelementnames.B(6));
        demo.listelementnames.listelementnames.I record = new demo.listelementnames.listelementnames.I(list);
        check(record.getB().get(1).longValue() == 6, "the second element of I.b");

        // The type field of an object: K, imported by the module given first, names K's
        // class; an anonymous constrained OCTET STRING has no class of its own.
        demo.objecttypeimported.objtypes.EXT k =
            (demo.objecttypeimported.objtypes.EXT) demo.objecttypeimported.objtypes.ObjTypes.exts.getElement(0);
        check(k.getType() != null && k.getType().newInstance() instanceof demo.objecttypeimported.objtypes.K,
              "the object {1, K} makes values of the class K");
        demo.objecttypeimported.objtypes.EXT octets =
            (demo.objecttypeimported.objtypes.EXT) demo.objecttypeimported.objtypes.ObjTypes.exts.getElement(1);
        if (toed)
            check(octets.getType() == null, "under -toed a type without a class of its own has no type object");
        else
            check(octets.getType().newInstance() instanceof OctetString, "the OCTET STRING (SIZE (1)) object makes OctetStrings");

        // The class that V.sig contains is an open type of INTEGER, BOOLEAN or Sig: the
        // value set tells its type by its descriptor (Sig, default classes) or its class.
        Class<?> held = demo.containedopentype.containedopentype.V.Sig.class.getMethod("getContainedValue").getReturnType();
        Object[][] rows = {{new INTEGER(5), "INTEGER"}, {new BOOLEAN(true), "BOOLEAN"},
                           {new demo.containedopentype.containedopentype.Sig(new INTEGER(1), new INTEGER(2)), "Sig"},
                           {new IA5String("x"), "_unknown"}};
        for (Object[] row : rows) {
            AbstractOpenType open = (AbstractOpenType) held.getDeclaredConstructor().newInstance();
            open.setDecodedValue((AbstractData) row[0]);
            Enum<?> id = open.getTypeID();
            check(id != null && id.name().equals(row[1]), "a contained " + row[1] + " value is named " + id);
        }

        // SL, L and E, reached only through the object re-sl that Req hands to Exts{},
        // have their classes.
        demo.objectsthroughparameter.parts.L locations = new demo.objectsthroughparameter.parts.L(
            new demo.objectsthroughparameter.parts.E[] {new demo.objectsthroughparameter.parts.E(new INTEGER(7))});
        demo.objectsthroughparameter.uses.SL sl = new demo.objectsthroughparameter.uses.SL(locations);
        check(sl.getLoc().get(0).getT_x() == 7, "SL.loc holds E {t-x 7}");

        // The object o of a class that only a formal parameter names is a value of that class.
        check(demo.objectofparameterclass.objectofparameterclass.ObjectOfParameterClass.o.getId() == 1, "o's id");

        // A component typed by a UNIQUE field of the type PC is of the class PC.
        demo.uniquedefinedkeys.uniquedefinedkeys.Msg message =
            new demo.uniquedefinedkeys.uniquedefinedkeys.Msg(new demo.uniquedefinedkeys.uniquedefinedkeys.PC(2), null);
        check(message.getCode().longValue() == 2, "Msg.code is a PC");

        if (failures == 0)
            System.out.println("SpecFaultsApi: passed");
        else
            System.exit(1);
    }
}
