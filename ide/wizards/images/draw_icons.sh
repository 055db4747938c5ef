#!/bin/sh
# Draws the project tree's folder, file and overlay icons (32 x 32, transparent background)
# with ImageMagick. Run in this folder; the PNGs it writes here are committed, so the
# build does not need ImageMagick.
set -e
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
icon() {  # icon <file> <draw arguments...>
    out=$1; shift
    convert -size 32x32 xc:none -strokewidth 1 "$@" -depth 8 "PNG32:$out"
}
pageicon() {  # pageicon <file> <draw arguments...>: a sheet of paper with a folded corner, then more
    out=$1; shift
    icon "$out" -fill white -stroke '#404040' -draw "polygon 7,3 20,3 26,9 26,29 7,29" \
        -fill '#d0d0d0' -draw "polygon 20,3 20,9 26,9" "$@"
}

icon folder.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,7 12,7 14,10 29,10 29,27 2,27"
icon folder_open.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,7 12,7 14,10 27,10 27,27 2,27" \
    -fill '#f8dc90' -draw "polygon 7,15 31,15 27,27 2,27"
icon warning.png -fill '#f0c000' -stroke '#805000' -strokewidth 2 -draw "polygon 16,2 30,29 2,29" \
    -fill black -stroke none -draw "rectangle 14,11 18,21" -draw "rectangle 14,23 18,26"
icon exclamation_mark.png -fill '#d02020' -stroke none -draw "rectangle 23,14 28,25" -draw "rectangle 23,27 28,31"
pageicon encodingFile.png -fill '#208040' -stroke none -font $FONT -pointsize 8 -draw "text 8,15 '01'" \
    -draw "text 8,25 '10'"
pageicon file_text.png -stroke '#808080' -draw "line 10,12 23,12" -draw "line 10,17 23,17" -draw "line 10,22 23,22"
# The new-project wizard's first page: a folder with a star.
icon folder_new.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,9 12,9 14,12 29,12 29,29 2,29" \
    -fill '#f0f040' -stroke '#a08000' -draw "polygon 24,1 26,6 31,6 27,9 29,14 24,11 19,14 21,9 17,6 22,6"
