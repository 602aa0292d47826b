#!/usr/bin/env bash
# Draws the pictures of the splash and About windows from shapes and text
# (ImageMagick). The PNG files are kept in the tree; run this again only to
# change them.
#   splash2.png  400 x 234  start-up splash and the main window's About box
#   splash.png   884 x 662  the schedule editor's About box
set -euo pipefail
cd "$(dirname "$0")"

bold=DejaVu-Sans-Bold
book=DejaVu-Sans

# Start-up splash: the product mark, name and line on a deep blue field,
# with a dark band below for the version, rights notice and address that
# the window lays over it.
convert -size 400x234 gradient:'#123b6d-#0a1f3c' \
    -fill '#081428' -draw 'rectangle 0,150 399,233' \
    -fill '#f2b632' -draw 'rectangle 0,146 399,149' \
    -fill none -stroke '#3f74b5' -strokewidth 2 -draw 'roundrectangle 292,26 382,86 6,6' \
    -fill '#24578f' -stroke none -draw 'polygon 294,84 322,58 344,72 364,52 380,68 380,84' \
    -fill '#f2b632' -draw 'roundrectangle 358,32 376,48 3,3' \
    -fill '#f2b632' -draw 'roundrectangle 18,26 86,94 12,12' \
    -fill '#0a1f3c' -draw 'rectangle 32,38 72,48' -draw 'rectangle 47,48 57,84' \
    -fill white -font "$bold" -pointsize 42 -annotate +100+74 'Tavrix' \
    -fill '#cfe0f7' -font "$book" -pointsize 13 -annotate +102+98 'Logo, TAKE & Timing Programmer' \
    -fill '#8fb3e0' -font "$book" -pointsize 11 -annotate +102+120 'for Velmo logo keyer units' \
    -type TrueColor PNG24:splash2.png

# The cable from the unit to the monitor, as short straight lines.
cable='line 712,586 726,585 line 726,585 739,583 line 739,583 751,579 line 751,579 761,574
  line 761,574 771,567 line 771,567 779,560 line 779,560 786,551 line 786,551 793,542
  line 793,542 798,533 line 798,533 802,522 line 802,522 805,512 line 805,512 807,501
  line 807,501 808,490 line 808,490 808,479 line 808,479 807,469 line 807,469 805,458
  line 805,458 803,448 line 803,448 799,439 line 799,439 795,431 line 795,431 790,423
  line 790,423 784,416 line 784,416 778,411 line 778,411 770,407 line 770,407 762,404'

# About box of the schedule editor: a monitor showing a picture with the
# logo keyed into its corner, the keyer unit below it, and the cable to it.
convert -size 884x662 gradient:'#e9f0f8-#b9cbe0' \
    -fill '#2b2f36' -draw 'roundrectangle 122,48 762,448 18,18' \
    -fill '#4a90d9' -draw 'rectangle 150,76 734,420' \
    -fill '#8cc0ee' -draw 'rectangle 150,76 734,240' \
    -fill '#fff3c4' -draw 'circle 250,150 250,190' \
    -fill '#3d7a3a' -draw 'polygon 150,420 150,300 260,230 380,310 470,250 600,330 734,270 734,420' \
    -fill '#2f6130' -draw 'polygon 150,420 150,360 300,320 450,370 600,340 734,380 734,420' \
    -fill '#f2b632' -draw 'roundrectangle 640,96 712,168 12,12' \
    -fill '#0a1f3c' -draw 'rectangle 655,110 697,121' -draw 'rectangle 670,121 682,158' \
    -fill '#2b2f36' -draw 'polygon 400,448 484,448 500,500 384,500' \
    -fill '#3a3f47' -draw 'roundrectangle 330,496 554,512 6,6' \
    -fill '#1f232a' -draw 'roundrectangle 172,548 712,624 10,10' \
    -fill '#30353e' -draw 'rectangle 186,560 698,612' \
    -fill '#3ad16b' -draw 'circle 214,586 214,594' \
    -fill '#f2b632' -draw 'circle 244,586 244,594' \
    -fill '#d9473a' -draw 'circle 274,586 274,594' \
    -fill '#0f1115' -draw 'rectangle 560,572 680,600' \
    -fill '#7ee0a0' -font "$book" -pointsize 16 -annotate +572+592 '12:00:00' \
    -fill '#cfd6df' -font "$bold" -pointsize 18 -annotate +300+593 'Velmo' \
    -fill none -stroke '#2b2f36' -strokewidth 6 -draw "$cable" -stroke none \
    -type TrueColor PNG24:splash.png
