// The mark of a time-optimized class with XER decoder methods.
package com.vyr.coders.xer;

public interface XERDecodable {
}
