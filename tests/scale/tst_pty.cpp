/*
 * Runs ScalePort and ScaleFrameAssembler against a socat pty pair. The first pty is opened as the
 * scale's port, and the test checks the 9600 baud, 8N1, no-flow settings that open applies. Frames
 * written into the second pty, in pauses and pieces, must come back assembled through readyRead.
 * It also checks that close can be repeated and that a missing or empty port name does not open.
 */
#include "ptypair.h"
#include "scaleframeassembler.h"
#include "scaleport.h"
#include <QFile>
#include <QSerialPort>
#include <QtTest>

// The port helper and the assembler on a real tty: socat's pty pair stands in for the scale.
class TestPty : public QObject
{
    Q_OBJECT

private slots:
    void framesArriveThroughThePort()
    {
        PtyPair pty;
        QString why;
        QVERIFY2(pty.start(&why), qPrintable(why));

        QSerialPort port;
        QVERIFY2(ScalePort::open(port, ScalePort::portName(pty.first)), qPrintable(port.errorString()));
        QCOMPARE(port.baudRate(), 9600);
        QCOMPARE(port.dataBits(), QSerialPort::Data8);
        QCOMPARE(port.parity(), QSerialPort::NoParity);
        QCOMPARE(port.stopBits(), QSerialPort::OneStop);
        QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);

        ScaleFrameAssembler assembler;
        QList<QByteArray> frames;
        // Reads everything available at each readyRead, so no bytes are left waiting when the next
        // piece arrives.
        connect(&port, &QSerialPort::readyRead, &port,
                [&] { frames += assembler.feed(port.read(port.bytesAvailable())); });

        QFile scale(pty.second);
        QVERIFY(scale.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        // The frame in three pieces with pauses, so the reader sees it in parts.
        for (const QByteArray &piece : {QByteArray("\x02" "ID01,17"), QByteArray("0.5,45.2,"), QByteArray("X,0\x03\r\n")}) {
            scale.write(piece);
            QTest::qWait(50);
        }
        // QTRY_COMPARE keeps the event loop running until the frame ending in ETX has been read,
        // or its timeout passes.
        QTRY_COMPARE(frames.size(), 1);
        QCOMPARE(frames[0], QByteArray("ID01,170.5,45.2,X,0"));
        const auto r = ScaleFrameAssembler::parseReading(frames[0]);
        QVERIFY(r);
        QCOMPARE(r->height, 170.5);
        QCOMPARE(r->weight, 45.2);

        // Written in one piece and without CR LF. Its STX empties the buffer kept from the first
        // frame, so the second frame holds only its own bytes.
        scale.write("\x02" "ID01,160.0,50.0,X,1\x03");
        QTRY_COMPARE(frames.size(), 2);
        QCOMPARE(frames[1], QByteArray("ID01,160.0,50.0,X,1"));

        QVERIFY(ScalePort::close(port));
        QVERIFY(!port.isOpen());
        QVERIFY(ScalePort::close(port)); // closing it again is no failure
        QVERIFY(!port.isOpen());
    }

    void missingDeviceDoesNotOpen()
    {
        QSerialPort port;
        QVERIFY(!ScalePort::open(port, QStringLiteral("/dev/zarq2-no-such-port")));
        QVERIFY(!port.isOpen());
        // An empty port name must fail as well.
        QVERIFY(!ScalePort::open(port, QString()));
    }
};

QTEST_MAIN(TestPty)
#include "tst_pty.moc"
