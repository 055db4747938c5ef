// A folder that only the calling user can enter, made afresh under a parent folder: the name
// is the prefix followed by six random characters, the mode 0700 (mkdtemp). A folder of the
// same name is never taken over, so another user cannot prepare one in a shared temporary
// folder.
#pragma once

#include <string>

// The folder for temporary files: $TMPDIR when it is set and not empty, else /tmp (whether or
// not it exists: a missing one makes the folder below fail, never another place).
std::string temporary_folder_base();

// The path of the new folder; empty, with the system's reason in `error`, when none can be
// made (the parent is missing or not writable, or the prefix holds a '/').
std::string make_private_folder(const std::string& parent, const std::string& prefix, std::string* error);

// Removes the folders below `parent` that `make_private_folder` made for a process of the calling
// user that no longer runs, as a crash leaves them: names of the form "<prefix><pid>.<six
// characters>", owned by the calling user and not symbolic links, whose process id names no
// running process. Their contents go with them; a symbolic link inside is removed, never
// followed, and the removal stops at a depth of 64 folders. A folder of a running process, or
// of anyone else, is never touched. Returns the number of folders removed.
int remove_stale_private_folders(const std::string& parent, const std::string& prefix);
