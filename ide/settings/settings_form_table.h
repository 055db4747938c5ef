// The settings form as data: every widget of the option pages with its class, container,
// initial state and product mask, and every text and string property that the form sets
// on it. The form builder (settings_form.cpp) walks these tables; the widget order is the
// top-to-bottom order of the pages.
#pragma once

namespace settingsForm {

// Initial state and look of a widget after the form is built.
enum WidgetFlag : unsigned {
    FormTitle = 1u << 0,      // bold, centred title label
    FormWarning = 1u << 1,    // italic note at the foot of a page
    FormChecked = 1u << 2,    // radio button, check box or checkable group box starts checked
    FormCheckable = 1u << 3,  // checkable group box
    FormDisabled = 1u << 4,   // starts disabled
    FormReadOnly = 1u << 5,   // read-only text edit with undo and redo off
    FormFlat = 1u << 6,       // flat group box
    FormWordWrap = 1u << 7,   // label that wraps its text
    FormMenuButton = 1u << 8, // tool button that pops up its menu at once
    FormIndented = 1u << 9,   // placed one step to the right
};

struct WidgetRow {
    int page;             // stack index of the page the widget lies on
    const char* name;     // object name
    const char* className;
    const char* parent;   // group box, tab page or tab widget; empty for the page itself
    unsigned flags;       // WidgetFlag bits
    int languageToHide;   // the widget's own LanguageToHide mask, or -1 for none
    const char* indentedUnder; // the widget it is indented under, or empty
    int minimum, maximum, value; // spin boxes only (0 0 0 elsewhere)
};

struct PageRow {
    const char* name;     // object name of the page widget
    const char* label;    // navigation-tree label
    int languageToHide;   // -1 for none
    const char* helpAnchor; // appended to "Dialogs.html#"
};

// Texts that retranslateUi sets; a null text leaves the widget's text alone, an empty
// status or tool tip sets none.
struct TextRow {
    const char* name;
    const char* text;
    const char* statusTip;
    const char* toolTip;
};

// String-valued dynamic properties; `values` holds the entries separated by '\n'. A list
// property is set as a string list, the others as one string.
struct PropertyRow {
    const char* name;
    const char* property;
    bool list;
    const char* values;
};

extern const PageRow pageRows[];
extern const int pageCount;
extern const WidgetRow widgetRows[];
extern const int widgetRowCount;
extern const TextRow textRows[];
extern const int textRowCount;
extern const PropertyRow propertyRows[];
extern const int propertyRowCount;
// The check boxes whose status tips name run-time flags; the form sets them untranslated.
struct RuntimeStatusTip {
    const char* name;
    const char* statusTip;
};
extern const RuntimeStatusTip runtimeStatusTips[];
extern const int runtimeStatusTipCount;

} // namespace settingsForm
