# The app's icons, made at build time from the game's own art: a scalable SVG (the cover's
# roast turkey on a rounded tile) and PNGs of the hicolor theme's sizes, all in
# ${TD_ICON_DIR} as ${TD_APP_ID}.svg and ${TD_APP_ID}-<size>.png. The target td_icons builds
# them; the install rules, the window icon and the web manifest all take them from there.
find_program(TD_RSVG_CONVERT rsvg-convert REQUIRED)

set(TD_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(TD_ICON_SIZES 16 22 24 32 48 64 128 256 512)
set(TD_ICON_SVG ${TD_ICON_DIR}/${TD_APP_ID}.svg)
set(_td_icon_frame ${PROJECT_SOURCE_DIR}/packaging/icon.svg.in)
set(_td_icon_picture ${PROJECT_SOURCE_DIR}/assets/game/pictures/cover/turkey.svg)

add_custom_command(
  OUTPUT ${TD_ICON_SVG}
  COMMAND ${CMAKE_COMMAND} -DFRAME=${_td_icon_frame} -DPICTURE=${_td_icon_picture} -DOUT=${TD_ICON_SVG}
          -P ${PROJECT_SOURCE_DIR}/packaging/MakeIconSvg.cmake
  DEPENDS ${_td_icon_frame} ${_td_icon_picture} ${PROJECT_SOURCE_DIR}/packaging/MakeIconSvg.cmake
  COMMENT "Making the scalable app icon"
  VERBATIM)

set(TD_ICON_PNGS)
foreach(size ${TD_ICON_SIZES})
  set(png ${TD_ICON_DIR}/${TD_APP_ID}-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${TD_RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${TD_ICON_SVG}
    DEPENDS ${TD_ICON_SVG}
    VERBATIM)
  list(APPEND TD_ICON_PNGS ${png})
endforeach()
add_custom_target(td_icons ALL DEPENDS ${TD_ICON_SVG} ${TD_ICON_PNGS})
