# Checks the installed icons: the scalable SVG, and a PNG of each hicolor size that really is
# that many pixels square.
# Usage: cmake -DICONS=<prefix>/share/icons/hicolor -DNAME=<icon name> -DSIZES="16;32" -P CheckIcons.cmake
if(NOT EXISTS ${ICONS}/scalable/apps/${NAME}.svg)
  message(FATAL_ERROR "no scalable icon ${ICONS}/scalable/apps/${NAME}.svg")
endif()
foreach(size ${SIZES})
  set(png ${ICONS}/${size}x${size}/apps/${NAME}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no ${size} px icon ${png}")
  endif()
  # The PNG header's width and height, big-endian, right after the signature and IHDR tag.
  file(READ ${png} header OFFSET 16 LIMIT 8 HEX)
  math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${want}" 2 -1 want)
  string(LENGTH "${want}" n)
  while(n LESS 8)
    string(PREPEND want "0")
    math(EXPR n "${n} + 1")
  endwhile()
  if(NOT header STREQUAL "${want}${want}")
    message(FATAL_ERROR "${png} is not ${size}x${size} (header ${header})")
  endif()
endforeach()
