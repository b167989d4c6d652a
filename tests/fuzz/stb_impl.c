/* The image and Ogg decoders built from the system's stb headers, so that the fuzzer's
   instrumentation and AddressSanitizer reach into them too (libstb is not instrumented). */
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_vorbis.h>
