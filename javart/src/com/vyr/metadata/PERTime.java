// The PER encoding parameters of a TIME type: three numbers that the PER time coders read.
package com.vyr.metadata;

public class PERTime {
    public final int first;
    public final int second;
    public final int third;

    public PERTime(int first, int second, int third) {
        this.first = first;
        this.second = second;
        this.third = third;
    }
}
