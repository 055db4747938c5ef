// The references of a component relation constraint.
package com.vyr.metadata;

public class ComponentRelations {
    public final ComponentRelation[] relations;

    public ComponentRelations(ComponentRelation[] relations) {
        this.relations = relations;
    }
}
