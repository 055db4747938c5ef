// UTCTime values (YYMMDDhhmm[ss](Z|+hhmm|-hhmm)).
package com.vyr.asn1;

public class UTCTime extends AbstractTime {
    public UTCTime() {
    }

    public UTCTime(String value) {
        super(value);
    }
}
