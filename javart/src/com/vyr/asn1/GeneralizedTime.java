// GeneralizedTime values (YYYYMMDDhh[mm[ss[.f]]][Z|+hhmm|-hhmm]).
package com.vyr.asn1;

public class GeneralizedTime extends AbstractTime {
    public GeneralizedTime() {
    }

    public GeneralizedTime(String value) {
        super(value);
    }
}
