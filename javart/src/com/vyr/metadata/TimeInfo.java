// The descriptor of a TIME type: its settings and the PER time information.
package com.vyr.metadata;

public class TimeInfo extends TypeInfo {
    public final Object settings;
    public final Object perTimeInfo;

    public TimeInfo(Tags tags, QName name, QName asn1Name, int flags, Constraints constraints, Object settings, Object perTimeInfo) {
        super(tags, name, asn1Name, flags, constraints);
        this.settings = settings;
        this.perTimeInfo = perTimeInfo;
    }

    /** The effective property settings of a TIME type, as the constant of a time-optimized class holds them. */
    public TimeInfo(Object settings, Object perTimeInfo) {
        this(null, null, null, 0, null, settings, perTimeInfo);
    }
}
