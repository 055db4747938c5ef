// A type object: makes new instances of its value class. It is the value of a type field
// of an information object (the setting names the type by its qualified name, package and
// class, as the type descriptors do) and, in the time-optimized form, the static "_type"
// member of a generated PDU class (an anonymous subclass that makes its instances itself).
// A named type is resolved when first asked: the class is loaded by name, the outer
// classes of a nested class joined by '$'; a name of the com.vyr.asn1 package is the ASN.1
// name of a run-time class ("INTEGER", "BIT STRING", ...) or the run-time class's own name.
package com.vyr.asn1;

import java.lang.reflect.Constructor;
import java.util.HashMap;
import java.util.Map;
import java.util.Objects;

public class ASN1Type extends AbstractData {
    private static final Map<String, String> RUNTIME_CLASSES = new HashMap<>();
    static {
        String[][] rows = {
            {"BIT STRING", "BitString"}, {"NULL", "Null"}, {"ENUMERATED", "Enumerated"}, {"REAL", "Real"},
            {"SET", "Set"}, {"SEQUENCE", "Sequence"}, {"CHOICE", "Choice"}, {"SET OF", "SetOf"},
            {"SEQUENCE OF", "SequenceOf"}, {"OCTET STRING", "OctetString"},
            {"OBJECT IDENTIFIER", "ObjectIdentifier"}, {"RELATIVE-OID", "RelativeObjectIdentifier"},
            {"CLASS", "InfoObject"}, {"EMBEDDED PDV", "EmbeddedPDV"},
            {"CHARACTER STRING", "UnrestrCharacterString"}, {"TIME", "ISO8601String"}};
        for (String[] row : rows)
            RUNTIME_CLASSES.put(row[0], row[1]);
    }

    private final String mPackage;
    private final String mName;
    private Class<?> mClass;

    /** A type object that names no type yet (the initial state of a type field). */
    public ASN1Type() {
        mPackage = null;
        mName = null;
    }

    /** The type whose value class is the class `name` of the package (nested classes joined by '.'). */
    public ASN1Type(String packageName, String name) {
        mPackage = Objects.requireNonNull(packageName, "package");
        mName = Objects.requireNonNull(name, "name");
    }

    /** The package of the named type's class; null when no type is named. */
    public String getPackageName() {
        return mPackage;
    }

    /** The class name of the named type within its package; null when no type is named. */
    public String getTypeName() {
        return mName;
    }

    /** The value class of the named type. */
    public synchronized Class<?> getValueClass() {
        if (mClass == null) mClass = resolve();
        return mClass;
    }

    /** A new value of the type, in its initial state. */
    public AbstractData newInstance() {
        Class<?> type = getValueClass();
        try {
            Constructor<?> constructor = type.getDeclaredConstructor();
            constructor.setAccessible(true);
            return (AbstractData) constructor.newInstance();
        } catch (ReflectiveOperationException | ClassCastException e) {
            throw new IllegalStateException("no value of the type " + this + " can be made: " + e);
        }
    }

    private Class<?> resolve() {
        if (mName == null) throw new IllegalStateException("the type object names no type");
        String local = mName;
        if ("com.vyr.asn1".equals(mPackage)) local = RUNTIME_CLASSES.getOrDefault(local, local);
        String base = mPackage.isEmpty() ? "" : mPackage + ".";
        ClassLoader loader = Thread.currentThread().getContextClassLoader();
        if (loader == null) loader = ASN1Type.class.getClassLoader();
        // The name as a top-level class, then with ever more of its dots as nesting.
        String candidate = local;
        while (true) {
            try {
                Class<?> type = Class.forName(base + candidate, false, loader);
                if (!AbstractData.class.isAssignableFrom(type))
                    throw new IllegalStateException("the class of " + this + " holds no ASN.1 values");
                return type;
            } catch (ClassNotFoundException e) {
                int dot = candidate.lastIndexOf('.');
                if (dot < 0) throw new IllegalStateException("no class is the type " + this);
                candidate = candidate.substring(0, dot) + "$" + candidate.substring(dot + 1);
            }
        }
    }

    @Override
    public boolean equals(Object other) {
        if (this == other) return true;
        if (!(other instanceof ASN1Type)) return false;
        ASN1Type type = (ASN1Type) other;
        // Type objects that make their instances themselves are equal only to themselves;
        // plain ones are equal when they name the same type or both name none.
        if (getClass() != ASN1Type.class || type.getClass() != ASN1Type.class) return false;
        return Objects.equals(mName, type.mName) && Objects.equals(mPackage, type.mPackage);
    }

    @Override
    public int hashCode() {
        if (getClass() != ASN1Type.class) return System.identityHashCode(this);
        return mName == null ? 0 : mPackage.hashCode() * 31 + mName.hashCode();
    }

    @Override
    public String toString() {
        if (mName == null) return "<no type>";
        return mPackage.isEmpty() ? mName : mPackage + "." + mName;
    }
}
