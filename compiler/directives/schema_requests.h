// The XML-schema outputs that directives ask for. The directive readers set a switch when
// they read a DTD, Stylesheet or XSD directive (global, module-level or on a type); the
// driver then runs that writer's phase even without its option. compiler_init clears them.
#pragma once

extern bool xsl_requested_by_directive;
extern bool dtd_requested_by_directive;
extern bool xsd_requested_by_directive;
