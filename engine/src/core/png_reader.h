#pragma once
// libpng's read state for the engine's PNG readers; its errors come back
// through longjmp with the message kept here.

#include <png.h>

#include <string>

namespace eng {

class PngReader {
public:
    PngReader() {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngReader::onError,
                                       &PngReader::onWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~PngReader() {
        if (m_png)
            png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool ok() const { return m_png && m_info; }
    png_structp png() const { return m_png; }
    png_infop info() const { return m_info; }
    const std::string& message() const { return m_message; }

private:
    static void onError(png_structp png, png_const_charp text) {
        auto* self = static_cast<PngReader*>(png_get_error_ptr(png));
        // libpng's text may lie on the stack it jumps out of.
        self->m_message = text ? text : "unknown error";
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {} // damaged extras; the pixels still come

    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    std::string m_message;
};

} // namespace eng
