// The button pictures that the program carries inside itself: complete PNG
// files (32 x 32, 8-bit RGBA) under their resource names. The table is made
// by the build from the PNG files in res/ (see res/CMakeLists.txt).
#pragma once

#include <cstddef>

struct EmbeddedImage {
    const char *resourceName;  // e.g. "../res/button_add_folder.png"
    const unsigned char *data;
    size_t size;
};

extern const EmbeddedImage buttonImages[];
extern const size_t buttonImageCount;
