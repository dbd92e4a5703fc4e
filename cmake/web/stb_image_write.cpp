// stb's PNG writer, compiled once for the browser build (the desktop build links Debian's).
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
