# Writes a file's bytes as a C++ array, for data the executable must carry inside itself.
# Usage: cmake -DIN=file -DOUT=header.hpp -DNAME=kSymbol -P EmbedFile.cmake
file(READ ${IN} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n    " bytes "${bytes}")
get_filename_component(from ${IN} NAME)
file(WRITE ${OUT} "#pragma once\n// Generated from ${from} at build time.\n\ninline constexpr unsigned char ${NAME}[] = {\n    ${bytes}\n};\n")
