// The modules of a project, in order.
package com.vyr.jiaapi;

public final class JIA_Modules {
    private final JIA_Module[] modules;

    public JIA_Modules(JIA_Module[] modules) {
        this.modules = modules != null ? modules : new JIA_Module[0];
    }

    public int size() {
        return modules.length;
    }

    public JIA_Module get(int index) {
        return modules[index];
    }

    /** The module of the name, null when none has it. */
    public JIA_Module lookup(String name) {
        for (JIA_Module module : modules)
            if (module != null && module.getName().equals(name)) return module;
        return null;
    }
}
