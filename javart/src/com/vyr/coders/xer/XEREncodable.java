// The mark of a time-optimized class with XER encoder methods.
package com.vyr.coders.xer;

public interface XEREncodable {
}
