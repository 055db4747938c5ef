#!/bin/sh
# Draws the main window's icons (32 x 32, transparent background) with ImageMagick. Run in
# this folder; the PNGs it writes are committed, so the build does not need ImageMagick.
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

pageicon filenew.png -fill '#f0c000' -stroke '#a07000' -draw "circle 24,24 29,24"
icon open.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,9 11,9 13,12 28,12 28,28 2,28" \
    -fill '#f8dc90' -draw "polygon 6,16 31,16 27,28 2,28"
icon filesave.png -fill '#3060b0' -stroke '#102050' -draw "rectangle 3,3 28,28" \
    -fill white -stroke none -draw "rectangle 8,4 23,13" -fill '#c0c0c0' -draw "rectangle 9,19 22,28" \
    -fill '#3060b0' -draw "rectangle 12,21 15,27"
icon copy_as.png -fill white -stroke '#404040' -draw "rectangle 3,3 18,22" -draw "rectangle 12,9 27,28" \
    -fill '#20a020' -stroke none -draw "polygon 16,18 22,18 22,14 28,20 22,26 22,22 16,22"
icon undo.png -fill none -stroke '#2050a0' -strokewidth 4 -draw "arc 6,8 28,28 180,360" \
    -strokewidth 1 -fill '#2050a0' -draw "polygon 1,18 11,18 6,25"
icon redo.png -fill none -stroke '#2050a0' -strokewidth 4 -draw "arc 4,8 26,28 180,360" \
    -strokewidth 1 -fill '#2050a0' -draw "polygon 21,18 31,18 26,25"
icon copy.png -fill white -stroke '#404040' -draw "rectangle 3,3 18,22" -draw "rectangle 12,9 27,28" \
    -stroke '#808080' -draw "line 15,14 24,14" -draw "line 15,18 24,18" -draw "line 15,22 24,22"
icon paste.png -fill '#b08040' -stroke '#604010' -draw "rectangle 4,5 22,29" \
    -fill '#c0c0c0' -stroke '#404040' -draw "rectangle 9,2 17,7" \
    -fill white -draw "rectangle 13,12 28,30"
icon cut.png -fill none -stroke '#303030' -strokewidth 2 -draw "line 10,3 20,20" -draw "line 22,3 12,20" \
    -stroke '#c02020' -draw "circle 10,24 13,27" -draw "circle 22,24 25,27"
icon find.png -fill '#d0e8ff' -stroke '#303030' -strokewidth 3 -draw "circle 13,13 21,13" \
    -strokewidth 5 -draw "line 19,19 28,28"
icon track_asn1.png -fill '#e0f0e0' -stroke '#208020' -draw "rectangle 2,6 29,25" \
    -fill '#208020' -stroke none -font $FONT -pointsize 10 -draw "text 4,20 'A.1'"
pageicon goToDefinition.png -fill '#2070d0' -stroke none -draw "polygon 2,13 12,13 12,8 20,16 12,24 12,19 2,19"
pageicon edit.png -fill '#f0b020' -stroke '#604000' -draw "polygon 13,25 27,11 30,14 16,28 12,29"
icon view.png -fill white -stroke '#303030' -draw "ellipse 16,16 14,9 0,360" \
    -fill '#3070c0' -draw "circle 16,16 21,16" -fill black -stroke none -draw "circle 16,16 18,16"
pageicon edit_ext.png -fill '#f0b020' -stroke '#604000' -draw "polygon 11,25 23,13 26,16 14,28 10,29" \
    -fill '#20a020' -stroke none -draw "polygon 19,2 30,2 30,13 26,9 21,14 18,11 23,6"
icon arrow_up.png -fill '#2070d0' -stroke '#103870' -draw "polygon 16,3 29,17 21,17 21,29 11,29 11,17 3,17"
icon arrow_down.png -fill '#2070d0' -stroke '#103870' -draw "polygon 16,29 29,15 21,15 21,3 11,3 11,15 3,15"
pageicon asn1SyntaxFile.png -fill '#205090' -stroke none -font $FONT -pointsize 9 -draw "text 8,23 'ASN'"
icon add.png -fill '#20a020' -stroke '#106010' -draw "polygon 12,3 20,3 20,12 29,12 29,20 20,20 20,29 12,29 12,20 3,20 3,12 12,12"
icon delete.png -fill none -stroke '#d02020' -strokewidth 5 -draw "line 6,6 26,26" -draw "line 26,6 6,26"
icon compile.png -fill '#808080' -stroke '#303030' -draw "polygon 5,10 18,10 18,6 27,6 27,27 5,27" \
    -fill '#f0d020' -draw "polygon 14,2 8,17 14,17 10,30 24,12 17,12 21,2"
icon decode.png -fill '#e8e8e8' -stroke '#404040' -draw "rectangle 2,4 13,27" \
    -stroke '#404040' -draw "line 4,9 11,9" -draw "line 4,14 11,14" -draw "line 4,19 11,19" \
    -fill '#2070d0' -stroke none -draw "polygon 14,13 21,13 21,9 29,16 21,23 21,19 14,19"
icon test.png -fill none -stroke '#20a020' -strokewidth 5 -draw "polyline 4,16 12,25 28,6"
pageicon import_asn1.png -fill '#20a020' -stroke none -draw "polygon 1,13 11,13 11,8 19,16 11,24 11,19 1,19"
icon view_msg.png -fill '#fffff0' -stroke '#404040' -draw "rectangle 2,4 29,27" \
    -stroke '#2060b0' -draw "line 6,10 25,10" -draw "line 6,15 21,15" -draw "line 6,20 25,20"
icon properties.png -fill white -stroke '#404040' -draw "rectangle 4,2 27,29" \
    -fill '#3070c0' -stroke none -draw "rectangle 7,7 10,10" -draw "rectangle 7,14 10,17" -draw "rectangle 7,21 10,24" \
    -stroke '#404040' -draw "line 13,8 24,8" -draw "line 13,15 24,15" -draw "line 13,22 24,22"
icon question.png -fill '#2070d0' -stroke '#103870' -draw "circle 16,16 30,16" \
    -fill white -stroke none -font $FONT -pointsize 22 -draw "text 9,24 '?'"
icon letter.png -fill '#fff8e0' -stroke '#604020' -draw "rectangle 2,7 29,25" \
    -fill none -draw "polyline 2,7 16,18 29,7"
icon internet_explorer.png -fill '#60a8f0' -stroke '#103870' -draw "circle 16,16 29,16" \
    -fill none -draw "ellipse 16,16 6,13 0,360" -draw "line 3,16 29,16" -draw "line 16,3 16,29"
icon letterS_white.png -fill white -stroke '#303030' -font $FONT -pointsize 28 -draw "text 6,28 'S'"
icon letterS_green.png -fill '#20a020' -stroke '#106010' -font $FONT -pointsize 28 -draw "text 6,28 'S'"
# The export pictures stand in for the export wizard's page pictures until that wizard exists.
icon export_project.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,11 11,11 13,14 24,14 24,29 2,29" \
    -fill '#20a020' -stroke none -draw "polygon 14,9 21,9 21,4 30,12 21,20 21,15 14,15"
icon export_sample.png -fill '#e8c060' -stroke '#806020' -draw "polygon 2,11 11,11 13,14 24,14 24,29 2,29" \
    -fill '#20a020' -stroke none -font $FONT -pointsize 14 -draw "text 18,14 'S'"
