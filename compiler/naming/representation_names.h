// The fixed names of the C representation (the run-time's structure, list and field
// names that generated code uses), filled before the predefined types are built.
#pragma once

// Fills the table of representation names by the -helperNames and -zfullnames settings.
void representation_names_init();
