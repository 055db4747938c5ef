// The leak check of the sanitizer build leaves alone what Qt and the libraries under it keep for
// the life of the process (screens of the platform plugin, font caches, the type registry, the
// session bus connection, the web engine's caches).
// Each program of the environment (quillet, its crash probe, the test programs) names this once
// in its main source file; the sanitizers' run-time looks the function up by name.
#pragma once

#ifdef SANITIZED_BUILD
#define QUILLET_LEAK_SUPPRESSIONS                                  \
    extern "C" const char* __lsan_default_suppressions() {         \
        return "leak:libQt5Core.so\n"                              \
               "leak:libQt5Gui.so\n"                               \
               "leak:libQt5Widgets.so\n"                           \
               "leak:libQt5Test.so\n"                              \
               "leak:libfontconfig.so\n"                           \
               "leak:libglib-2.0.so\n"                             \
               "leak:libqoffscreen.so\n"                           \
               "leak:libqxcb.so\n"                                 \
               "leak:libdbus-1.so\n"                               \
               "leak:libQt5XcbQpa.so\n"                            \
               "leak:libQt5WebKit.so\n"                            \
               "leak:libQt5WebKitWidgets.so\n";                    \
    }
#else
#define QUILLET_LEAK_SUPPRESSIONS
#endif
