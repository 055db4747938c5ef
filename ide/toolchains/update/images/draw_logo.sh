#!/bin/sh
# Draws the maker's logo of the update summary dialog (91 x 24, transparent background) with
# ImageMagick. Run in this folder; the PNG it writes is committed, so the build does not need
# ImageMagick.
set -e
FONT=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
convert -size 91x24 xc:none \
    -fill '#1c3f8c' -draw "roundrectangle 0,2 22,21 4,4" \
    -fill white -font $FONT -pointsize 15 -draw "text 4,18 'V'" \
    -fill '#1c3f8c' -font $FONT -pointsize 15 -draw "text 27,18 'Vyr'" \
    -fill '#404040' -font $FONT -pointsize 9 -draw "text 60,18 'ASN.1'" \
    -depth 8 "PNG32:vyrlogo24-91px.png"
