// The property settings of a TIME type: the settings mask and the numbers of the
// settings that carry one (0 when absent).
package com.vyr.metadata;

public class TimeSettings {
    public final int mask;
    public final int first;
    public final int second;
    public final int third;

    public TimeSettings(int mask, int first, int second, int third) {
        this.mask = mask;
        this.first = first;
        this.second = second;
        this.third = third;
    }
}
