// The encoding rules named by the ENCODED BY part of a contents constraint: one of the
// standard rules (the `rules` constant of an EncodedBy<rule> class) or the object
// identifier of other rules.
package com.vyr.metadata;

import com.vyr.asn1.ObjectIdentifier;

public class EncodedBy {
    private final String mRuleName;
    private final ObjectIdentifier mIdentifier;

    /** Rules known only by their object identifier. */
    public EncodedBy(ObjectIdentifier identifier) {
        if (identifier == null) throw new IllegalArgumentException("ENCODED BY needs an object identifier");
        mRuleName = null;
        mIdentifier = identifier;
    }

    protected EncodedBy(String ruleName, long... arcs) {
        mRuleName = ruleName;
        mIdentifier = new ObjectIdentifier(arcs);
    }

    /** The name of a standard rule ("BER", "PERAligned" ...), null for other rules. */
    public String getRuleName() {
        return mRuleName;
    }

    public ObjectIdentifier getIdentifier() {
        return mIdentifier;
    }

    @Override
    public boolean equals(Object other) {
        return other instanceof EncodedBy && ((EncodedBy) other).mIdentifier.equals(mIdentifier);
    }

    @Override
    public int hashCode() {
        return mIdentifier.hashCode();
    }

    @Override
    public String toString() {
        return mRuleName != null ? mRuleName : mIdentifier.toString();
    }
}
