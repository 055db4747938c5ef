// The PER permitted-alphabet information of a character string.
package com.vyr.metadata;

public class PAInfo {
    protected PAInfo() {
    }
}
