#!/bin/sh
# Draws the pictures of the export wizard with ImageMagick: the row pictures of page 0 (32 x 32),
# the warning sign (16 x 16), the logo's closed folder (48 x 48), its arrow and the green S mark.
# Run in this folder; the PNGs it writes are committed, so the build does not need ImageMagick.
set -e
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
sheet() {  # sheet <file> <tag colour> <text> <text x>
    convert -size 32x32 xc:none -strokewidth 1 \
        -fill white -stroke '#606060' -draw "polygon 5,2 21,2 27,8 27,30 5,30" \
        -fill '#d0d0d0' -draw "polygon 21,2 21,8 27,8" \
        -stroke '#a0a0a0' -draw "line 9,12 23,12" -draw "line 9,16 23,16" \
        ${2:+-fill "$2" -stroke none -draw "roundrectangle 2,18 24,30 3,3"} \
        ${3:+-fill white -stroke none -font $FONT -pointsize 9 -draw "text $4,28 '$3'"} \
        -depth 8 "PNG32:$1"
}
sheet file_text.png '' '' 0
sheet file_make.png '#a06010' 'MK' 5
sheet file_vcproj.png '#6030a0' 'VS' 6
sheet file_java.png '#c05010' 'BAT' 3
convert -size 16x16 xc:none -fill '#f0c000' -stroke '#806000' -draw "polygon 8,1 15,14 1,14" \
    -fill black -stroke none -font $FONT -pointsize 10 -draw "text 6,13 '!'" -depth 8 PNG32:warning.png
convert -size 48x48 xc:none -strokewidth 1 \
    -fill '#e8c060' -stroke '#806020' -draw "polygon 3,10 17,10 20,14 44,14 44,40 3,40" \
    -fill '#f8dc90' -draw "rectangle 3,17 44,40" -depth 8 PNG32:folder_closed.png
convert -size 24x24 xc:none -fill '#2070d0' -stroke '#103870' \
    -draw "polygon 2,8 13,8 13,2 22,12 13,22 13,16 2,16" -depth 8 PNG32:arrow_right.png
convert -size 16x16 xc:none -fill '#20a040' -stroke none -draw "circle 8,8 8,1" \
    -fill white -font $FONT -pointsize 11 -draw "text 4,13 'S'" -depth 8 PNG32:letterS_green.png
