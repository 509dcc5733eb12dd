/*
 * Checks the Cp949 codec against fixed byte sequences and against Qt's windows-949 decoder. It
 * covers round trips, byte lengths and the refusal of characters outside the code page. It also
 * checks that one call leaves no state behind for the next, which is why several tests decode a
 * broken text first and a good one after it.
 */
#include "cp949.h"
#include <QStringDecoder>
#include <QtTest>

class TestCp949 : public QObject
{
    Q_OBJECT
private slots:
    // Each row must hold in both directions: encode gives exactly these bytes, and decode of them
    // gives back the text.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("hong") << QStringLiteral("홍길동") << QByteArray::fromHex("C8ABB1E6B5BF");
        QTest::newRow("extended hangul") << QStringLiteral("똠") << QByteArray::fromHex("8C63");
        QTest::newRow("hing") << QStringLiteral("힝") << QByteArray::fromHex("C8FE");
        QTest::newRow("ascii") << QStringLiteral("Class 3") << QByteArray("Class 3");
        QTest::newRow("hanja") << QStringLiteral("甲子") << QByteArray::fromHex("CBA3EDAD");
    }
    void roundTrip()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(Cp949::encode(text), bytes);
        QCOMPARE(Cp949::decode(bytes), text);
    }

    void byteLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        // byteLength counts encoded bytes: two for each Hangul syllable and one for each ASCII
        // character, so "a똠1" is 1 + 2 + 1 = 4.
        QTest::newRow("latin") << "abcd" << 4;
        QTest::newRow("two syllables") << QStringLiteral("홍길") << 4;
        QTest::newRow("mixed") << QStringLiteral("a똠1") << 4;
        QTest::newRow("empty") << "" << 0;
    }
    void byteLength()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        QCOMPARE(Cp949::byteLength(text), length);
    }

    void refusesWhatItCannotHold()
    {
        // The emoji is outside the code page, so firstUnencodable names it and encode throws
        // instead of giving partial bytes.
        QString emoji = QStringLiteral("홍😀");
        QVERIFY(!Cp949::canEncode(emoji));
        QCOMPARE(Cp949::firstUnencodable(emoji), QStringLiteral("😀"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, Cp949::encode(emoji));
        // A Thai letter is refused as well.
        QVERIFY(!Cp949::canEncode(QStringLiteral("ก")));
        // A refusal leaves nothing behind for the next text.
        QCOMPARE(Cp949::encode(QStringLiteral("홍")), QByteArray::fromHex("C8AB"));
        QVERIFY(Cp949::canEncode(QStringLiteral("가나")));
    }

    void truncatedBytesDoNotSpillIntoTheNext()
    {
        // A lead byte at the end of one text must not join the first byte of the next.
        Cp949::decode(QByteArray::fromHex("C8"));
        QCOMPARE(Cp949::decode(QByteArray::fromHex("B1E6B5BF")), QStringLiteral("길동"));
        Cp949::decode(QByteArray::fromHex("FF"));
        QCOMPARE(Cp949::decode(QByteArray::fromHex("C8AB")), QStringLiteral("홍"));
    }

    // Every two-byte sequence reads as the converter reads it, alone and between other text.
    void everyPairDecodesAsTheConverter()
    {
        // Lead bytes 0x81 to 0xFE with every trail byte make 126 × 256 = 32256 pairs. Each pair is
        // checked alone and between ASCII letters, so a pair that swallows its neighbour is
        // caught.
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x00; trail <= 0xFF; ++trail) {
                QByteArray pair;
                pair += char(lead);
                pair += char(trail);
                for (const QByteArray &bytes : {pair, "a" + pair + "b"}) {
                    // The Stateless flag makes each reference decode start fresh, like each
                    // Cp949::decode call.
                    const QString expected = QStringDecoder("windows-949", QStringConverter::Flag::Stateless).decode(bytes);
                    if (Cp949::decode(bytes) != expected)
                        QFAIL(qPrintable(QStringLiteral("%1 reads as %2").arg(QString::fromLatin1(bytes.toHex()), Cp949::decode(bytes))));
                }
            }
        // A run of extended and common syllables ending in an ASCII letter, decoded in one call.
        QCOMPARE(Cp949::decode(QByteArray::fromHex("8C63C8ABB1E6B5BF41")), QStringLiteral("똠홍길동A"));
    }
};

QTEST_GUILESS_MAIN(TestCp949)
#include "tst_cp949.moc"
