// libFuzzer target for the scale's frame assembler: any bytes, in any pieces, must give the same frames
// as the whole input at once, and every frame must split and convert without fault.
#include "scaleframeassembler.h"
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok)
{
    if (!ok)
        std::abort();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const unsigned step = data[0] % 7 + 1; // piece length for the second pass
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    ScaleFrameAssembler whole;
    const QList<QByteArray> frames = whole.feed(input);

    ScaleFrameAssembler pieces;
    QList<QByteArray> again;
    for (qsizetype i = 0; i < input.size(); i += step)
        again += pieces.feed(input.mid(i, step));
    check(again == frames);
    check(pieces.buffer() == whole.buffer());
    check(frames.size() == input.count(ScaleFrameAssembler::ETX));

    for (const QByteArray &f : frames) {
        for (char c : {'\0', '\r', '\n', ScaleFrameAssembler::STX, ScaleFrameAssembler::ETX})
            check(!f.contains(c));
        qsizetype total = 0;
        for (const QByteArray &field : ScaleFrameAssembler::splitFields(f)) {
            check(!field.isEmpty());
            check(field[0] != ' ');
            check(f.contains(field));
            total += field.size();
        }
        check(total <= f.size());
        if (const auto r = ScaleFrameAssembler::parseReading(f))
            check(std::isfinite(r->height) && std::isfinite(r->weight));
    }
    if (const auto v = ScaleFrameAssembler::toNumber(input))
        check(std::isfinite(*v));
    return 0;
}
