// The effective permitted alphabet of a character string type, as the time-optimized PER
// coder methods read it from the constant of their class.
package com.vyr.metadata;

public class EPAInfo {
    protected EPAInfo() {
    }
}
