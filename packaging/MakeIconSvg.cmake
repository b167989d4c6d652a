# Writes the scalable icon: the frame SVG with a picture of the game's art pasted in.
# Usage: cmake -DFRAME=icon.svg.in -DPICTURE=turkey.svg -DOUT=icon.svg -P MakeIconSvg.cmake
file(READ ${FRAME} frame)
file(READ ${PICTURE} picture)
# An XML declaration may only open a document, never sit inside one.
string(REGEX REPLACE "<\\?xml[^>]*\\?>" "" picture "${picture}")
string(REPLACE "<!-- @TURKEY@ -->" "${picture}" svg "${frame}")
if(svg STREQUAL frame)
  message(FATAL_ERROR "${FRAME} has no @TURKEY@ marker")
endif()
file(WRITE ${OUT} "${svg}")
