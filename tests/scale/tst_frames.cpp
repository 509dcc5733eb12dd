/*
 * Table-driven checks of ScaleFrameAssembler. Chunks passed to feed must yield the listed frames
 * and leave the listed buffer. splitFields must give the listed fields, toNumber must accept or
 * reject each text, and parseReading must take height and weight from a frame's fields. Together
 * the assembly rows set out the framing rules: STX empties the buffer, and ETX hands out a copy of
 * it while keeping it. NUL, CR and LF are dropped wherever they occur, and every other byte is
 * stored.
 */
#include "scaleframeassembler.h"
#include <QtTest>

// The scale's frames byte by byte: pieces, ignored bytes, the buffer kept after ETX, the field split
// and the numbers.
using Frames = QList<QByteArray>;
using Chunks = QList<QByteArray>;

class TestFrames : public QObject
{
    Q_OBJECT

private slots:
    // chunks are fed in order, frames is every frame they return joined in order, and bufferAfter
    // is what buffer() holds after the last chunk.
    void assemble_data()
    {
        QTest::addColumn<Chunks>("chunks");
        QTest::addColumn<Frames>("frames");
        QTest::addColumn<QByteArray>("bufferAfter");

        // The literals are broken after \x02 because the following A would otherwise be read as
        // part of the hex escape.
        QTest::newRow("one frame") << Chunks{"\x02" "A,170.5,45.2,B,0\x03"} << Frames{"A,170.5,45.2,B,0"}
                                   << QByteArray("A,170.5,45.2,B,0");
        // The cuts fall inside the numbers: the first two chunks return nothing, and only the
        // chunk that carries the ETX yields the whole frame.
        QTest::newRow("three pieces, stored once at ETX")
            << Chunks{"\x02" "A,17", "0.5,45.", "2,B,0\x03"} << Frames{"A,170.5,45.2,B,0"} << QByteArray("A,170.5,45.2,B,0");
        QTest::newRow("no ETX yet") << Chunks{"\x02" "A,170.5"} << Frames{} << QByteArray("A,170.5");
        // ETX does not clear the buffer, which still holds the frame afterwards; the CR and LF
        // after it are dropped and add nothing.
        QTest::newRow("CR LF after ETX change nothing")
            << Chunks{"\x02" "A,1,2,B,0\x03\r\n"} << Frames{"A,1,2,B,0"} << QByteArray("A,1,2,B,0");
        // The length is given as 17 because the literal holds a NUL, which would otherwise end the
        // array there: 1 + 3 + 1 + 1 + 1 + 3 + 1 + 5 + 1 = 17. Without the NUL, CR and LF this
        // leaves "A,170,45,B,0".
        QTest::newRow("NUL, CR, LF anywhere are dropped")
            << Chunks{QByteArray("\x02" "A,1\x00" "7\r0,4\n5,B,0\x03", 17)} << Frames{"A,170,45,B,0"}
            << QByteArray("A,170,45,B,0");
        // Without a new STX the kept buffer is extended, so "X,9" is appended to the previous
        // frame and the next ETX hands out both together.
        QTest::newRow("bytes after ETX join the next frame")
            << Chunks{"\x02" "A,1,2,B,0\x03", "X,9\x03"} << Frames{"A,1,2,B,0", "A,1,2,B,0X,9"} << QByteArray("A,1,2,B,0X,9");
        // "junk" is appended to the kept frame first, but the STX that follows empties the buffer,
        // so the second frame starts clean.
        QTest::newRow("a new STX empties first")
            << Chunks{"\x02" "A,1,2,B,0\x03" "junk\x02" "C,3,4,D,5\x03"} << Frames{"A,1,2,B,0", "C,3,4,D,5"}
            << QByteArray("C,3,4,D,5");
        // A lone ETX hands out the kept buffer again unchanged.
        QTest::newRow("second ETX repeats the reading")
            << Chunks{"\x02" "A,1,2,B,0\x03", "\x03"} << Frames{"A,1,2,B,0", "A,1,2,B,0"} << QByteArray("A,1,2,B,0");
        QTest::newRow("ETX before any STX hands out what came") << Chunks{"A,1\x03"} << Frames{"A,1"} << QByteArray("A,1");
        // STX directly followed by ETX gives one empty frame. The expected buffer is a null
        // QByteArray, which compares equal to an empty one.
        QTest::newRow("empty frame") << Chunks{"\x02\x03"} << Frames{""} << QByteArray();
        // Only NUL, CR, LF, STX and ETX are treated specially; other control bytes and bytes of
        // 0x80 and above are stored as they came.
        QTest::newRow("other control and high bytes are kept")
            << Chunks{"\x02\x01\x04\x1b\xb0\xa1\x03"} << Frames{"\x01\x04\x1b\xb0\xa1"} << QByteArray("\x01\x04\x1b\xb0\xa1");
    }
    // Feeds the chunks into one assembler and collects every frame that each feed call returns.
    void assemble()
    {
        QFETCH(Chunks, chunks);
        QFETCH(Frames, frames);
        QFETCH(QByteArray, bufferAfter);
        ScaleFrameAssembler a;
        Frames got;
        for (const QByteArray &c : chunks)
            got += a.feed(c);
        QCOMPARE(got, frames);
        QCOMPARE(a.buffer(), bufferAfter);
    }

    void split_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<Frames>("fields");
        // Commas separate fields. Leading spaces are skipped and trailing ones kept, and fields
        // that are empty or hold only blanks are dropped.
        QTest::newRow("plain") << QByteArray("A,170.5,45.2,B,0") << Frames{"A", "170.5", "45.2", "B", "0"};
        QTest::newRow("leading blanks skipped, trailing kept")
            << QByteArray("  A ,  170.5 , 45.2") << Frames{"A ", "170.5 ", "45.2"};
        QTest::newRow("blank inside stays") << QByteArray("a b,c") << Frames{"a b", "c"};
        QTest::newRow("empty field dropped") << QByteArray("A,,170.5,45.2") << Frames{"A", "170.5", "45.2"};
        QTest::newRow("blank-only field dropped") << QByteArray("A,   ,1") << Frames{"A", "1"};
        QTest::newRow("comma at the end") << QByteArray("A,1,") << Frames{"A", "1"};
        QTest::newRow("comma at the start") << QByteArray(",A") << Frames{"A"};
        QTest::newRow("only commas") << QByteArray(",,,") << Frames{};
        QTest::newRow("empty text") << QByteArray() << Frames{};
        // A single or double quote opens a run in which commas do not split. Only the same quote
        // kind closes it, the quotes stay in the field, and an unclosed run takes the rest of the
        // frame.
        QTest::newRow("single quotes keep commas and themselves")
            << QByteArray("'a,b',c") << Frames{"'a,b'", "c"};
        QTest::newRow("double quotes") << QByteArray("x\"1,2\"y,z") << Frames{"x\"1,2\"y", "z"};
        QTest::newRow("other quote kind inside a run") << QByteArray("\"it's,ok\",2") << Frames{"\"it's,ok\"", "2"};
        QTest::newRow("unclosed quote runs to the end") << QByteArray("a,'b,c") << Frames{"a", "'b,c"};
        QTest::newRow("empty quotes are a field") << QByteArray("'',1") << Frames{"''", "1"};
    }
    void split()
    {
        QFETCH(QByteArray, frame);
        QFETCH(Frames, fields);
        QCOMPARE(ScaleFrameAssembler::splitFields(frame), fields);
    }

    // Accepted texts are optional spaces around an optional sign, digits with an optional point,
    // and an optional exponent that needs digits, with a finite result. Tabs, units, quotes, hex,
    // inf, nan and overflow such as 1E999 are rejected.
    void number_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("decimal") << QByteArray("170.5") << true << 170.5;
        QTest::newRow("blanks around") << QByteArray("  45.2  ") << true << 45.2;
        QTest::newRow("whole number") << QByteArray("170") << true << 170.0;
        QTest::newRow("plus sign") << QByteArray("+1.5") << true << 1.5;
        QTest::newRow("minus sign") << QByteArray("-0.25") << true << -0.25;
        QTest::newRow("exponent") << QByteArray("1.705E2") << true << 170.5;
        QTest::newRow("exponent with minus") << QByteArray("4520E-2") << true << 45.2;
        QTest::newRow("exponent with plus, small e") << QByteArray("1.5e+1") << true << 15.0;
        QTest::newRow("point first") << QByteArray(".5") << true << 0.5;
        QTest::newRow("point last") << QByteArray("5.") << true << 5.0;
        // The value column is compared only when ok is true, so the rejected rows carry 0.0 there.
        QTest::newRow("decimal comma") << QByteArray("170,5") << false << 0.0;
        QTest::newRow("exponent without digits") << QByteArray("1E") << false << 0.0;
        QTest::newRow("exponent sign only") << QByteArray("1E+") << false << 0.0;
        QTest::newRow("only a sign") << QByteArray("-") << false << 0.0;
        QTest::newRow("only a point") << QByteArray(".") << false << 0.0;
        QTest::newRow("blank inside") << QByteArray("17 0") << false << 0.0;
        QTest::newRow("two signs") << QByteArray("+-1") << false << 0.0;
        QTest::newRow("quoted") << QByteArray("'170.5'") << false << 0.0;
        QTest::newRow("unit after it") << QByteArray("45.2kg") << false << 0.0;
        QTest::newRow("tab is not a blank") << QByteArray("\t45") << false << 0.0;
        QTest::newRow("hex") << QByteArray("0x10") << false << 0.0;
        QTest::newRow("inf") << QByteArray("inf") << false << 0.0;
        QTest::newRow("nan") << QByteArray("nan") << false << 0.0;
        QTest::newRow("too large") << QByteArray("1E999") << false << 0.0;
        QTest::newRow("empty") << QByteArray("") << false << 0.0;
    }
    // QCOMPARE on doubles is a fuzzy comparison, so 4520E-2 parsed to 45.2 matches even if the
    // last bit differs.
    void number()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = ScaleFrameAssembler::toNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    // A frame is kept only with at least five fields after the split. Fields 1 and 2 give height
    // and weight and field 4 must also be a number, while fields 0 and 3 may hold any text.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("weight");
        QTest::newRow("five fields") << QByteArray("ID01,170.5,45.2,X,0") << true << 170.5 << 45.2;
        QTest::newRow("more fields") << QByteArray("ID01,170.5,45.2,X,0,anything,else") << true << 170.5 << 45.2;
        QTest::newRow("four fields dropped") << QByteArray("ID01,170.5,45.2,X") << false << 0.0 << 0.0;
        QTest::newRow("field 4 not a number") << QByteArray("ID01,170.5,45.2,X,Y") << false << 0.0 << 0.0;
        QTest::newRow("height not a number") << QByteArray("ID01,abc,45.2,X,0") << false << 0.0 << 0.0;
        // With the empty fields dropped, this leaves ID01, 170.5, 4x, X, 0, so the weight field
        // "4x" is not a number and the frame is dropped.
        QTest::newRow("weight not a number") << QByteArray("ID01,170.5,,,4x,X,0") << false << 0.0 << 0.0;
        // The empty field is dropped before counting, so the fields become ID01, 45.2, 30.1, X, 0,
        // and 45.2 is taken as the height.
        QTest::newRow("empty height: weight moves into it")
            << QByteArray("ID01,,45.2,30.1,X,0") << true << 45.2 << 30.1;
        QTest::newRow("field 0 and 3 any text") << QByteArray("'a,b',1.5E2,-2,\"q,r\", 7E-1 ") << true << 150.0 << -2.0;
        QTest::newRow("blanks around numbers") << QByteArray("A,  160.0  , 50.0 ,B, 1 ") << true << 160.0 << 50.0;
        QTest::newRow("empty frame") << QByteArray() << false << 0.0 << 0.0;
    }
    void reading()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, stored);
        QFETCH(double, height);
        QFETCH(double, weight);
        const auto r = ScaleFrameAssembler::parseReading(frame);
        QCOMPARE(r.has_value(), stored);
        if (stored) {
            QCOMPARE(r->height, height);
            QCOMPARE(r->weight, weight);
        }
    }

    // A dropped frame leaves the assembler reading on: the next good frame comes through.
    void droppedFrameDoesNotStopReading()
    {
        ScaleFrameAssembler a;
        // The first frame has only three fields and non-numbers, so it is dropped; the second STX
        // empties the buffer, so the second frame parses on its own.
        const Frames f = a.feed("\x02" "A,x,y\x03" "\x02" "A,150,40,B,1\x03");
        QCOMPARE(f.size(), 2);
        QVERIFY(!ScaleFrameAssembler::parseReading(f[0]));
        QVERIFY(ScaleFrameAssembler::parseReading(f[1]));
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
