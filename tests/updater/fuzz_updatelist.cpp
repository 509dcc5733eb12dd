// libFuzzer target: the update list reader on arbitrary bytes (a list comes from a web server).
#include "global.h"
#include "updatelist.h"
#include <QDomDocument>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fetch refuses bodies beyond 1 MiB; the reader never sees more.
    if (size > 1024 * 1024)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    UpdaterState s;
    s.LocalVersion = 1.0;
    QDomDocument doc;
    const bool ok = ParseUpdateListInto(bytes, s, doc);
    // What the window relies on: entries only with a decision for them, one per counted entry.
    if (s.UpdateNeeded && (!ok || s.FileCount < 1 || !s.FileList || s.FileList->count() != s.FileCount))
        __builtin_trap();
    for (int i = 0; s.FileList && i < s.FileList->count(); ++i)
        if (s.FileList->GetFile(i)->Name.isEmpty())
            __builtin_trap();
    return 0;
}
