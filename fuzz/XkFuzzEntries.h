// The readers of outside input, each behind one entry that takes raw bytes.
// The fuzz targets and the corpus replay test call the same entries, so that
// every input that once found a fault is read again by every build.
//
// An entry answers bad input the way the application does: the reader's
// own exception (XkException and its kinds) is caught and counts as a clean
// refusal. Anything else escapes: a crash, a sanitizer report, a foreign
// exception or a broken round trip (reported by XkFuzzFail).
#pragma once

#include <cstddef>
#include <cstdint>

struct XkFuzzEntry
{
    // The target's name and its corpus folder under fuzz/corpus.
    const char* name;
    void (*read)(const std::uint8_t* data, std::size_t size);
};

// Every entry, ending with one whose name is null.
const XkFuzzEntry* XkFuzzEntries();
// The entry of that name, or null.
const XkFuzzEntry* XkFindFuzzEntry(const char* name);

// Sets up what every reader needs once per process (languages, the
// platform's locale data). Needs a QCoreApplication.
void XkFuzzInit();

// Ends the process with a message: a reader broke a promise that is not a
// crash (a value that does not read back as written).
[[noreturn]] void XkFuzzFail(const char* entry, const char* message);
