// The page converts no legacy character sets. SDL links the C library's iconv for its HID device
// names and SDL_mixer's MP3 tags, paths the page never takes; the library's iconv carries tables
// for the Chinese, Japanese and Korean legacy encodings, about a tenth of the module's download.
// These take their place: every conversion is refused as one the library does not know.
#include <iconv.h>
#include <cerrno>
#include <cstddef>

extern "C" {

iconv_t iconv_open(const char*, const char*) {
    errno = EINVAL;
    return reinterpret_cast<iconv_t>(-1);
}

std::size_t iconv(iconv_t, char**, std::size_t*, char**, std::size_t*) {
    errno = EBADF;
    return static_cast<std::size_t>(-1);
}

int iconv_close(iconv_t) {
    errno = EBADF;
    return -1;
}
}
