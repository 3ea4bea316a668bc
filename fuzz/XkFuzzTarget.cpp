// The libFuzzer driver of one reader: ZARN_FUZZ_ENTRY names its entry.
#include "XkFuzzEntries.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace {
const XkFuzzEntry* s_FuzzTargetEntry = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt gets the program name only: the fuzzer's own flags are not its.
    static int qtArgc = 1;
    static char* qtArgv[] = { (*argc > 0 ? (*argv)[0] : nullptr), nullptr };
    // Pictures need a windowing system: the offscreen one, unless named.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication application(qtArgc, qtArgv);
    XkFuzzInit();
    s_FuzzTargetEntry = XkFindFuzzEntry(ZARN_FUZZ_ENTRY);
    if (!s_FuzzTargetEntry) {
        std::fprintf(stderr, "no reader named %s\n", ZARN_FUZZ_ENTRY);
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    s_FuzzTargetEntry->read(data, size);
    return 0;
}
