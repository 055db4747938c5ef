// A reference from one descriptor to another: either the descriptor itself, written inline,
// or the qualified name (package and class) of the generated class that holds it. A name
// is resolved when the reference is first followed: the class is loaded by name (the outer
// classes of a nested class joined by '$'), which runs its static initialiser and so builds
// its descriptor, and its static getStaticTypeInfo() is asked. The run-time classes of the
// com.vyr.asn1 package that carry no descriptor resolve to null.
package com.vyr.metadata;

import java.lang.reflect.Method;

public class TypeInfoRef {
    public final QName name;
    /** Whether the descriptor was written inline rather than named. */
    public final boolean inline;
    private TypeInfo mTypeInfo;
    private boolean mResolved;

    public TypeInfoRef(QName name) {
        this.name = name;
        this.inline = false;
    }

    public TypeInfoRef(TypeInfo typeInfo) {
        this.name = typeInfo != null ? typeInfo.getJavaName() : null;
        this.inline = true;
        mTypeInfo = typeInfo;
        mResolved = true;
    }

    /** The descriptor referred to; null for a run-time class without one. */
    public synchronized TypeInfo getTypeInfo() {
        if (!mResolved) {
            mTypeInfo = resolve(name);
            mResolved = true;
        }
        return mTypeInfo;
    }

    private static TypeInfo resolve(QName name) {
        if (name == null) return null;
        String local = name.getLocalName();
        String base = name.getNamespace().isEmpty() ? "" : name.getNamespace() + ".";
        ClassLoader loader = Thread.currentThread().getContextClassLoader();
        if (loader == null) loader = TypeInfoRef.class.getClassLoader();
        // Try the name as a top-level class, then with ever more of its dots as nesting.
        String candidate = local;
        while (true) {
            try {
                Class<?> type = Class.forName(base + candidate, true, loader);
                Method method = type.getMethod("getStaticTypeInfo");
                return (TypeInfo) method.invoke(null);
            } catch (ClassNotFoundException e) {
                int dot = candidate.lastIndexOf('.');
                if (dot < 0) break;
                candidate = candidate.substring(0, dot) + "$" + candidate.substring(dot + 1);
            } catch (NoSuchMethodException e) {
                return null;
            } catch (ReflectiveOperationException e) {
                throw new MetadataException("the descriptor of " + name + " cannot be read: " + e);
            }
        }
        if ("com.vyr.asn1".equals(name.getNamespace())) return null;
        throw new MetadataException("no class holds the descriptor of " + name);
    }
}
