// The picture decoder of stb_image, compiled here from the header of libstb-dev in the sanitizer
// and fuzz builds (AI_STB_IMAGE_COMPILED): there the address and undefined-behaviour checks and the
// fuzzers' coverage reach the JPEG, PNG, GIF and BMP decoding. Other builds link the shared library
// of the package and this file is empty. The package's code is built without our warnings.
#ifdef AI_STB_IMAGE_COMPILED
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#endif
