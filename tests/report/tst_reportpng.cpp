/*
 * Checks ReportPng's deflate compressor and PNG writer. Streams from compress are inflated with
 * zlib's uncompress and compared byte for byte with their input. codeLengths is checked for
 * complete, length-limited codes that never give a rarer symbol the shorter word. Written files
 * are read back through QImageReader and compared by pixel. Two further tests split a file into
 * chunks to check that its IDAT data is one whole-page compress call, and that one writer reused
 * for several pages writes the same bytes as a fresh save of each page.
 */
#include "reportpng.h"
#include <QImageReader>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <zlib.h>

// The PNG writer's own compressor, checked against zlib's decoder, and its files against Qt's reader
// (libpng, which refuses a chunk whose checksum is wrong).
class TestReportPng : public QObject
{
    Q_OBJECT

    static QByteArray inflated(const std::vector<unsigned char> &stream, qsizetype size)
    {
        // Sixteen spare bytes let a stream that inflates to slightly more than expected come back
        // whole and fail on length. A larger overrun makes uncompress return an error code
        // instead.
        QByteArray back(size + 16, '\0');
        // n carries the buffer's capacity in and the inflated length out.
        uLongf n = uLongf(back.size());
        const int rc = uncompress(reinterpret_cast<Bytef *>(back.data()), &n, stream.data(), uLong(stream.size()));
        // On failure the returned text never equals the input, so QCOMPARE shows the zlib code in
        // its message.
        if (rc != Z_OK)
            return QByteArray("inflate failed: ") + QByteArray::number(rc);
        // Trimming to n makes a stream that inflates short fail on length.
        back.resize(qsizetype(n));
        return back;
    }

    // The seed makes every run produce the same bytes. alphabet limits each byte to 0 through
    // alphabet - 1; for example 5 gives only bytes 0 to 4, so short matches are everywhere.
    static QByteArray randomBytes(qsizetype n, quint32 seed, int alphabet = 256)
    {
        QRandomGenerator g(seed);
        QByteArray b(n, '\0');
        for (char &c : b)
            c = char(g.bounded(alphabet));
        return b;
    }

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("rowBytes");
        // rowBytes is handed to compress unchanged; data without a row structure passes 0.
        QTest::newRow("one byte") << QByteArray("x") << 0;
        QTest::newRow("two bytes") << QByteArray("xx") << 0;
        // 100000 equal bytes form a run far longer than the longest single deflate match (258),
        // cut into rows of 301 bytes.
        QTest::newRow("a long run") << QByteArray(100000, '\xff') << 301;
        // More literals than one block holds: several blocks, each with its own codes.
        QTest::newRow("random, no matches") << randomBytes(200000, 1) << 0;
        QTest::newRow("random, few symbols") << randomBytes(150000, 2, 5) << 100;
        // Rows that repeat the row above but for a few points, a row wider than the window, and one
        // exactly at it.
        QByteArray rows;
        for (int y = 0; y < 40; ++y) {
            // The same seed on each pass makes every row the same random bytes.
            QByteArray row = randomBytes(1201, 3);
            row[0] = 0;
            // Each row differs from the row above in at most two places: its own changed byte and
            // the one changed above. For example, y = 2 sets byte 74 to 2.
            row[(y * 37) % 1201] = char(y);
            rows += row;
        }
        QTest::newRow("rows like the row above") << rows << 1201;
        QByteArray wide = randomBytes(40000, 4);
        // The copy lies 40000 bytes back, beyond the 32768 that a deflate distance can reach.
        QTest::newRow("row wider than the window") << wide + wide + wide << 40000;
        QByteArray atWindow = randomBytes(32768, 5);
        // The repeat lies exactly 32768 bytes back, the largest distance deflate allows.
        QTest::newRow("row at the window") << atWindow + atWindow + atWindow << 32768;
        // A pattern that comes back at exactly the window's distance, then one further: only the first
        // may be matched (between them runs, which leave the pattern's place in the hash table alone).
        const QByteArray word = randomBytes(64, 6);
        // The copies start at offsets 0, 32768 and 65537, so they lie 32768 and then 32769 bytes
        // apart.
        QTest::newRow("repeats at the window's edge")
            << word + QByteArray(32768 - 64, '\0') + word + QByteArray(32769 - 64, '\0') + word << 0;
        // Every length and many distances.
        QByteArray mixed;
        // A fixed seed of 9 builds the same 300000-odd bytes every run.
        QRandomGenerator g(9);
        while (mixed.size() < 300000) {
            const int len = int(g.bounded(1, 300));
            const int dist = int(g.bounded(1, 32768));
            // A copy is taken only once the data is longer than its distance, and on a coin flip.
            // mid returns fewer than len bytes when dist is smaller than len, so copies never
            // overlap their source.
            if (mixed.size() > dist && g.bounded(2))
                mixed += mixed.mid(mixed.size() - dist, len);
            else
                mixed += randomBytes(len, g.generate(), 1 + int(g.bounded(256)));
        }
        QTest::newRow("matches of every length") << mixed << 997;
    }
    void roundTrip()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, rowBytes);
        // A single writer serves both streams, so anything it keeps between calls must not leak
        // into the second.
        ReportPng png;
        std::vector<unsigned char> out;
        png.compress(reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size()), size_t(rowBytes), out);
        QCOMPARE(inflated(out, data.size()), data);
        // The writer keeps its buffers: a second stream from the same writer is as good.
        const QByteArray other = data.right(data.size() / 2) + "tail";
        // out is reused, so compress must replace its contents; a leftover first stream would
        // inflate to the wrong data.
        png.compress(reinterpret_cast<const unsigned char *>(other.constData()), size_t(other.size()), size_t(rowBytes), out);
        QCOMPARE(inflated(out, other.size()), other);
    }

    void codeLengthsComplete_data()
    {
        QTest::addColumn<QList<quint32>>("freq");
        QTest::addColumn<int>("maxBits");
        // Thirty Fibonacci frequencies are the most skewed kind: an unlimited Huffman code for n
        // of them needs words n - 1 bits long. That is 29 bits here and 18 for the 19-entry slice,
        // so both limits force lengths to be cut.
        QList<quint32> fib{1, 1};
        while (fib.size() < 30)
            fib << fib[fib.size() - 1] + fib[fib.size() - 2];
        QTest::newRow("fibonacci, 15 bits") << fib << 15;
        QTest::newRow("fibonacci, 7 bits") << fib.mid(0, 19) << 7;
        // Only three of 286 symbols are used, with very different counts.
        QList<quint32> sparse(286, 0);
        sparse[3] = 1000;
        sparse[256] = 1;
        sparse[285] = 7;
        QTest::newRow("three of 286") << sparse << 15;
        QList<quint32> even(286, 5);
        QTest::newRow("all equal") << even << 15;
        // With one used symbol, the sum reaches 1 only if some unused symbol also gets a word, for
        // example two words of length 1: 1/2 + 1/2.
        QList<quint32> lone(30, 0);
        lone[0] = 9;
        QTest::newRow("one symbol") << lone << 15;
        // The lone used symbol is the last index, so the extra word must go to a symbol before it.
        QList<quint32> loneLast(19, 0);
        loneLast[18] = 2;
        QTest::newRow("one symbol, not the first") << loneLast << 7;
    }
    void codeLengthsComplete()
    {
        QFETCH(QList<quint32>, freq);
        QFETCH(int, maxBits);
        // len starts at zero, so an entry codeLengths leaves alone counts as having no word.
        QList<quint8> len(freq.size(), 0);
        ReportPng::codeLengths(freq.constData(), int(freq.size()), maxBits, len.data());
        double kraft = 0;
        for (int i = 0; i < freq.size(); ++i) {
            QVERIFY2(len[i] <= maxBits, qPrintable(QString::number(i)));
            if (freq[i])
                QVERIFY2(len[i] > 0, qPrintable(QString::number(i)));
            // Each term is a power of two, which ldexp gives exactly in a double, so the exact
            // comparison with 1.0 below is sound.
            if (len[i])
                kraft += std::ldexp(1.0, -len[i]);
        }
        // Complete: a decoder (zlib's among them) refuses a code with unused words.
        QCOMPARE(kraft, 1.0);
        // The rarer never gets the shorter word.
        for (int i = 0; i < freq.size(); ++i)
            for (int j = 0; j < freq.size(); ++j)
                if (freq[i] && freq[j] && freq[i] < freq[j])
                    QVERIFY(len[i] >= len[j]);
    }

    void fileReadsBack_data()
    {
        QTest::addColumn<QImage>("image");
        // The page is painted with a gradient, an antialiased line and text, so its rows mix flat
        // areas with many shades.
        QImage page(621, 877, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter p(&page);
            p.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(0, 0, 0, page.height());
            g.setColorAt(0, QColor(255, 250, 240));
            g.setColorAt(1, QColor(255, 235, 210));
            p.fillRect(page.rect().adjusted(20, 20, -20, -20), g);
            p.setPen(QPen(Qt::red, 3));
            p.drawLine(30, 400, 590, 300);
            p.setFont(QFont(QStringLiteral("NanumGothic"), 11));
            p.setPen(Qt::black);
            // Hangul text and an emoji add glyph edges to the pixels.
            p.drawText(QRect(40, 40, 500, 200), Qt::TextWordWrap, QStringLiteral("성장발육진단표 김민준 131.3 cm 🥋"));
        }
        // 5906 dots per metre is about 150 dots per inch; fileReadsBack checks that the value
        // comes back.
        page.setDotsPerMeterX(5906);
        page.setDotsPerMeterY(5906);
        QTest::newRow("a drawn page") << page;
        QImage noise(97, 53, QImage::Format_RGB32);
        QRandomGenerator g(11);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, 0xff000000u | g.bounded(0x1000000u));
        QTest::newRow("noise") << noise;
        QImage dot(1, 1, QImage::Format_RGB32);
        dot.fill(QColor(1, 2, 3));
        QTest::newRow("one point") << dot;
        // At three bytes a point plus one filter byte, each row is 36001 bytes, more than 32768.
        QImage wide(12000, 3, QImage::Format_RGB32); // a row beyond the compressor's window
        wide.fill(QColor(9, 8, 7));
        wide.setPixel(11999, 1, qRgb(200, 100, 50));
        QTest::newRow("wider than the window") << wide;
        // An Indexed8 input must be converted by the writer; the comparison turns both images into
        // RGB32.
        QImage indexed = page.convertToFormat(QImage::Format_Indexed8);
        QTest::newRow("another format") << indexed;
    }
    void fileReadsBack()
    {
        QFETCH(QImage, image);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.png"));
        QString error;
        QVERIFY(ReportPng::save(image, path, &error));
        // On success the error text must stay empty.
        QVERIFY(error.isEmpty());
        QImageReader reader(path);
        QCOMPARE(reader.format(), QByteArray("png"));
        const QImage back = reader.read();
        QVERIFY2(!back.isNull(), qPrintable(reader.errorString()));
        // Both sides are converted to RGB32, so an indexed input and its RGB file compare by
        // colour.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
        // Only the drawn page sets a resolution, so only it is checked for one.
        if (image.dotsPerMeterX() == 5906)
            QCOMPARE(back.dotsPerMeterX(), 5906);
    }

    void stripsMakeTheSameStream_data()
    {
        QTest::addColumn<QImage>("image");
        // Many strips of rows and several blocks; and rows of over a megabyte, a strip each.
        QImage page(1240, 1754, QImage::Format_RGB32);
        page.fill(Qt::white);
        QRandomGenerator g(13);
        for (int y = 300; y < 900; ++y)
            for (int x = 100; x < 1100; x += 1 + int(g.bounded(4)))
                page.setPixel(x, y, 0xff000000u | g.bounded(0x1000000u));
        QTest::newRow("page with noise") << page;
        // A row of 360000 points is 1080001 bytes, over a megabyte.
        QImage wide(360000, 3, QImage::Format_RGB32);
        wide.fill(QColor(200, 200, 255));
        for (int i = 0; i < 5000; ++i)
            wide.setPixel(int(g.bounded(360000)), int(g.bounded(3)), 0xff000000u | g.bounded(0x1000000u));
        QTest::newRow("rows over a megabyte") << wide;
    }
    void stripsMakeTheSameStream()
    {
        // The file is written strip by strip, never the whole stream at once; its data must be the
        // stream of the whole page compressed in one go.
        QFETCH(QImage, image);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.png"));
        ReportPng png;
        QVERIFY(png.write(image, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray file = f.readAll();
        QByteArray idat;
        int chunks = 0;
        // Chunks start after the 8-byte signature. Each has a 4-byte length, a 4-byte type, its
        // data and a 4-byte CRC, hence the step of 12 + len. The walk stops once fewer than 12
        // bytes remain.
        for (qsizetype at = 8; at + 12 <= file.size();) {
            const quint32 len = qFromBigEndian<quint32>(file.constData() + at);
            if (file.mid(at + 4, 4) == "IDAT") {
                idat += file.mid(at + 8, len);
                ++chunks;
            }
            at += 12 + qsizetype(len);
        }
        // Rebuilds the scanlines the file must hold if its data equals one compress call: filter
        // byte 0, then red, green and blue for each point.
        QByteArray rows;
        for (int y = 0; y < image.height(); ++y) {
            rows += '\0';
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                rows += char(qRed(c));
                rows += char(qGreen(c));
                rows += char(qBlue(c));
            }
        }
        std::vector<unsigned char> whole;
        png.compress(reinterpret_cast<const unsigned char *>(rows.constData()), size_t(rows.size()),
                     size_t(image.width()) * 3 + 1, whole);
        QCOMPARE(idat, QByteArray(reinterpret_cast<const char *>(whole.data()), qsizetype(whole.size())));
        // The stream is cut into as many IDAT chunks as it has 256 KiB pieces; for example, a
        // 600000-byte stream gives 3.
        QCOMPARE(chunks, int((whole.size() + 256 * 1024 - 1) / (256 * 1024)));
        // The one-go stream itself must also inflate back to the scanlines.
        QCOMPARE(inflated(whole, rows.size()), rows);
    }

    void oneWriterManyPages()
    {
        // Pages of different sizes through one writer equal each page written by a writer of its own.
        QTemporaryDir dir;
        // One writer is kept across six pages of random size, from 1x1 up to 399x299 points.
        ReportPng kept;
        QRandomGenerator g(12);
        for (int i = 0; i < 6; ++i) {
            QImage img(int(g.bounded(1, 400)), int(g.bounded(1, 300)), QImage::Format_RGB32);
            img.fill(QColor::fromRgb(g.generate()));
            QPainter p(&img);
            p.setPen(QPen(QColor::fromRgb(g.generate()), 1 + i));
            p.drawEllipse(img.rect().adjusted(2, 2, -2, -2));
            // Painting is ended before the image is written.
            p.end();
            const QString a = dir.filePath(QStringLiteral("kept%1.png").arg(i));
            const QString b = dir.filePath(QStringLiteral("own%1.png").arg(i));
            QVERIFY(kept.write(img, a));
            // save uses a writer of its own for each call, so its file is the reference for the
            // kept writer's file.
            QVERIFY(ReportPng::save(img, b));
            QFile fa(a), fb(b);
            QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
            QCOMPARE(fa.readAll(), fb.readAll());
            QCOMPARE(QImage(a).convertToFormat(QImage::Format_RGB32), img);
        }
    }

    void unwritablePlaceSaysSo()
    {
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::white);
        QString error;
        QVERIFY(!ReportPng::save(img, QStringLiteral("/nonexistent-folder/x.png"), &error));
        // The error text names the path that could not be written.
        QCOMPARE(error, QStringLiteral("파일 /nonexistent-folder/x.png에 쓸 수 없습니다."));
        // A null image is refused as well.
        QVERIFY(!ReportPng::save(QImage(), QStringLiteral("/tmp/never.png"), &error));
    }
};

QTEST_MAIN(TestReportPng)
#include "tst_reportpng.moc"
