#pragma once

#include <string>

#include "ClientLanguage.h"

namespace platform {

// The player's words come from the client's gettext catalogue. The core sees no toolkit, so
// it cannot use GLib's _(): these ask glibc's gettext for the same text domain (the GTK
// backend's _() does too). The message ids are English; xgettext collects them under the
// keywords Tr and TrN:1,2 (po/CMakeLists.txt). Until a catalogue is opened, every call
// answers its English id.

// Makes the client's text domain answer from the catalogues in the directory, in the planned
// language, for Tr() and the GTK backend's _() alike. Before any other thread starts: it sets
// LANGUAGE in the process's environment (children inherit it; see docs/decisions.md).
void OpenCatalogue(const std::string& directory, const LanguagePlan& plan);

// The text in the player's language. The answer lives as long as the process.
const char* Tr(const char* msgid) __attribute__((format_arg(1)));

// The text for a count (the singular id for one, the plural id otherwise, as the language's
// plural rule says), still with its placeholder for the count.
const char* TrN(const char* singular, const char* plural, unsigned long count) __attribute__((format_arg(1)))
__attribute__((format_arg(2)));

// A translated text with its places filled: printf-style placeholders, positional ones
// ("%2$s") included, so a translation may put the values in any order. Values are never
// read as formats.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
