// The named numbers, named bits or enumerators of a type.
package com.vyr.metadata;

public class MemberList {
    protected MemberList() {
    }
}
