/*
 * Binds the client's text domain to a catalogue directory and language plan, then wraps dgettext
 * and dngettext, and fills formats with a measuring vsnprintf followed by a writing one.
 */
#include "Translation.h"

#include <libintl.h>

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace platform {

void OpenCatalogue(const std::string& directory, const LanguagePlan& plan) {
    bindtextdomain(VARNHOLT_TEXT_DOMAIN, directory.c_str());
    // The windows take UTF-8 whatever the locale's character set ("C" has ASCII only).
    bind_textdomain_codeset(VARNHOLT_TEXT_DOMAIN, "UTF-8");
    if (plan.languageVariable) {
        // The 1 overwrites any LANGUAGE the environment already had.
        setenv("LANGUAGE", plan.languageVariable->c_str(), 1);
    }
    if (plan.messagesLocale == MessagesLocale::CUtf8) {
        // Only the messages category changes; the other locale categories keep what they had.
        std::setlocale(LC_MESSAGES, "C.UTF-8");
    }
}

const char* Tr(const char* msgid) { return dgettext(VARNHOLT_TEXT_DOMAIN, msgid); }

const char* TrN(const char* singular, const char* plural, unsigned long count) {
    return dngettext(VARNHOLT_TEXT_DOMAIN, singular, plural, count);
}

std::string Format(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // vsnprintf consumes the va_list it is given, so the measuring pass works on a copy and the
    // original stays for the real write.
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    // A length of zero, or a negative one from a failed format, leaves the text empty.
    if (length > 0) {
        // One byte more for the null that vsnprintf writes: length 5 needs 6, and assign keeps
        // only the 5.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, arguments);
        text.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(arguments);
    return text;
}

}  // namespace platform
