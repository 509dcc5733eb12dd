#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// Frames of the height and weight scale, without any port: bytes go in, completed frames come out.
// The scale sends STX, comma-separated fields, ETX. The growth screen and the fitness-test screen both
// read it through this class.
class ScaleFrameAssembler
{
public:
    static constexpr char STX = 0x02;
    static constexpr char ETX = 0x03;

    // Takes received bytes in order. STX empties the buffer; ETX hands out the buffer's content as a
    // frame and keeps it (bytes after an ETX without a new STX join it); NUL, CR and LF are ignored;
    // every other byte is appended. Returns the frames completed by these bytes, in order.
    QList<QByteArray> feed(const QByteArray &bytes);

    QByteArray buffer() const { return m_buffer; }
    void clear() { m_buffer.clear(); }

    // Fields of a frame: split at commas outside quoted runs ('...' or "..." whose quotes stay in the
    // text), leading blanks skipped, empty fields dropped so that later fields move forward.
    static QList<QByteArray> splitFields(const QByteArray &frame);

    // A decimal number: optional blanks, sign, digits with an optional point, optional exponent
    // (E or e, optional sign, digits), optional blanks. nullopt for anything else, or a value too large
    // for a double.
    static std::optional<double> toNumber(const QByteArray &field);

    struct Reading {
        double height = 0; // cm
        double weight = 0; // kg
    };
    // Height (field 1) and weight (field 2) of a frame; field 4 must be a number as well. nullopt for a
    // frame that has fewer than five fields or whose fields 1, 2 or 4 are not numbers.
    static std::optional<Reading> parseReading(const QByteArray &frame);

    // The values manual entry accepts (cm, kg). A reading outside them is no child's: it is dropped like a
    // malformed frame, with outOfRangeText() in the status line.
    static constexpr double MinValue = 0.0;
    static constexpr double MaxValue = 999.9;
    static bool inEntryRange(double v) { return v >= MinValue && v <= MaxValue; }
    static QString outOfRangeText(double height, double weight);

private:
    QByteArray m_buffer;
};
