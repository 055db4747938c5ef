// A project: its PDU types and its modules.
package com.vyr.jiaapi;

public final class JIA_Project {
    private final JIA_DefinedTypes pduTypes;
    private final JIA_Modules modules;

    public JIA_Project(JIA_DefinedTypes pduTypes, JIA_Modules modules) {
        this.pduTypes = pduTypes;
        this.modules = modules;
    }

    public JIA_DefinedTypes getPDUTypes() {
        return pduTypes;
    }

    public JIA_Modules getModules() {
        return modules;
    }
}
