#pragma once

#include <gio/gio.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../../../glib/GObjectPtr.h"

namespace platform::gtk {

// An answer's content coding undone as its body comes (gzip, deflate, or none), telling a whole
// coded body from one cut short: a coded body is whole only when its coding's own end came
// (gzip's trailer, with its checksum and length checked). libsoup takes a coded body that
// stops short for a whole one.
class BodyDecoder {
public:
    // For the answer's Content-Encoding tokens (lowercase); nothing for a coding it cannot undo.
    static std::optional<BodyDecoder> For(const std::vector<std::string>& codings);

    // Takes what came of the coded body; the plain bytes go to the end of `plain`. False when
    // the coded bytes are damaged.
    bool Take(std::string_view coded, std::string& plain);
    // Whether the coding's end has come (a body without coding ends wherever it stops).
    bool Finished();

private:
    enum class Coding { None, Gzip, Deflate };
    explicit BodyDecoder(Coding coding) : m_coding(coding) {}
    bool Convert(std::string_view coded, GConverterFlags flags, std::string& plain);

    Coding m_coding;
    GObjectPtr<GConverter> m_converter;  // made once the first bytes say which deflate it is
    std::string m_start;                 // a deflate body's first byte, until the second comes
    std::string m_pending;               // coded bytes the converter could not take yet
    bool m_ended = false;
};

}  // namespace platform::gtk
