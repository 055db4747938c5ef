// A component relation constraint: its table constraint and its references.
package com.vyr.metadata;

public class ComponentRelationConstraint extends Constraints {
    public final Constraints table;
    public final ComponentRelations relations;

    public ComponentRelationConstraint(Constraints table, ComponentRelations relations) {
        this.table = table;
        this.relations = relations;
    }
}
