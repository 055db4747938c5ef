# Copies `source` to `destination` (cmake -Dsource=... -Ddestination=... -P this file), making
# the folders on the way, and leaves the copy readable by all and writable by its owner.
file(REMOVE ${destination})
get_filename_component(folder ${destination} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
file(COPY_FILE ${source} ${destination})
file(CHMOD ${destination} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
