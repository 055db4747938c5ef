#!/bin/sh
# Draws the project icons of the tool chains (32 x 32, transparent background) with
# ImageMagick: a folder, with the tool chain's letters on a coloured tag. Run in this folder;
# the PNGs it writes are committed, so the build does not need ImageMagick.
set -e
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
project() {  # project <file> <tag colour> <text> <text x>
    convert -size 32x32 xc:none -strokewidth 1 \
        -fill '#e8c060' -stroke '#806020' -draw "polygon 2,7 11,7 13,10 29,10 29,27 2,27" \
        -fill '#f8dc90' -draw "rectangle 2,12 29,27" \
        ${2:+-fill "$2" -stroke none -draw "roundrectangle 9,15 31,30 3,3"} \
        ${3:+-fill white -font $FONT -pointsize 10 -draw "text $4,27 '$3'"} \
        -depth 8 "PNG32:$1"
}
project project.png
project project_c.png '#2060c0' 'C' 16
project project_cpp.png '#8030a0' 'C++' 10
project project_java.png '#c05010' 'J' 17
project project_cs.png '#208040' 'C#' 13
