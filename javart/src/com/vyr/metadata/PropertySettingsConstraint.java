// The property settings of a TIME type (SETTINGS).
package com.vyr.metadata;

public class PropertySettingsConstraint extends Constraints {
    public final TimeSettings settings;

    public PropertySettingsConstraint(TimeSettings settings) {
        this.settings = settings;
    }
}
