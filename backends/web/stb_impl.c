/* The image, PNG-writing and Ogg decoders of the system's stb headers, compiled for
   WebAssembly: the native builds link the system's libstb instead, which has no wasm form.
   Of the image formats only PNG: a package's pictures are PNG (its reader checks the
   signature first), and every other decoder would only weigh on the page's download. */
#define STBI_ONLY_PNG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_vorbis.h>
