// A decoder of XML element names under E-XER: it finds the component position of a name.
package com.vyr.metadata;

public abstract class XTagDecoder {
    /** The position of the component of the name in the namespace (null: none), -1 when none has it. */
    public abstract int decode(String uri, String local);

    static boolean sameNamespace(XNamespace ns, String uri) {
        String own = ns == null ? null : ns.uri;
        return own == null ? uri == null : own.equals(uri);
    }
}
