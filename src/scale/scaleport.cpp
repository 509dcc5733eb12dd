/*
 * Sets up, opens and closes the serial port the scale is read from, and keeps a screen's Start and
 * Stop buttons in step with it. The port number lives in Config.ini beside the program, and
 * portName() turns that text into a device name. start() and stop() wrap open() and close() with
 * the error message and the button toggles. watch() hooks the port's error signal, so a later
 * failure closes the port and restores the buttons.
 */
#include "scaleport.h"
#include "inifile.h"
#include "messageservice.h"
#include "programdir.h"
#include <QAbstractButton>
#include <QSerialPort>

namespace ScalePort {

QString portName(const QString &configured)
{
#ifdef Q_OS_WIN
    // The text is used unchecked: "3" gives "COM3".
    return QStringLiteral("COM") + configured;
#else
    bool ok = false;
    const int n = configured.trimmed().toInt(&ok);
    // "2" gives /dev/ttyS1. "0", "-1" or a path do not pass this test and are used as given.
    if (ok && n >= 1)
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    return configured;
#endif
}

namespace {
QString configFile()
{
    return ProgramDir::file(QStringLiteral("Config.ini"));
}
}

QString portText()
{
    // Each call opens the file anew, so the next read sees a value written by setPortNumber().
    return IniFile(configFile()).readString(QStringLiteral("Com"), QStringLiteral("cport"), QStringLiteral("1"));
}

int portNumber()
{
    return IniFile(configFile()).readInteger(QStringLiteral("Com"), QStringLiteral("cport"), 1);
}

bool setPortNumber(int n, QString *error)
{
    IniFile ini(configFile());
    if (ini.writeInteger(QStringLiteral("Com"), QStringLiteral("cport"), n))
        return true;
    if (error)
        *error = ini.error();
    return false;
}

bool open(QSerialPort &port, const QString &name)
{
    // Closing first lets a new name or new settings take effect on a port that is already open.
    if (port.isOpen())
        port.close();
    if (name.trimmed().isEmpty())
        return false;
    port.setPortName(name);
    port.setBaudRate(QSerialPort::Baud9600);
    port.setDataBits(QSerialPort::Data8);
    port.setParity(QSerialPort::NoParity);
    port.setStopBits(QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
    // Read-only, because nothing is ever sent to the scale.
    if (!port.open(QIODevice::ReadOnly))
        return false;
    // A pseudo terminal has no modem lines; failing to drop them there is no reason to refuse the port.
    port.setDataTerminalReady(false);
    port.setRequestToSend(false);
    // Clears an error that the DTR and RTS calls may have left, so the port does not start out
    // reporting it.
    port.clearError();
    return true;
}

bool close(QSerialPort &port)
{
    // Closing a port that is not open is no failure: the port ends closed either way.
    if (port.isOpen())
        port.close();
    return !port.isOpen();
}

namespace {
void connectionFailed()
{
    MessageService::instance().error(QStringLiteral("장치연결에 실패하였습니다."), QStringLiteral("연결실패"));
}
}

bool start(QSerialPort &port, const QString &name, QAbstractButton *btnStart, QAbstractButton *btnStop)
{
    if (!open(port, name)) {
        connectionFailed();
        return false;
    }
    // The buttons change only on success. On failure both stay as they were.
    btnStart->setEnabled(false);
    btnStop->setEnabled(true);
    return true;
}

bool stop(QSerialPort &port, QAbstractButton *btnStart, QAbstractButton *btnStop)
{
    if (!close(port)) {
        connectionFailed();
        return false;
    }
    btnStart->setEnabled(true);
    btnStop->setEnabled(false);
    return true;
}

void watch(QSerialPort &port, QAbstractButton *btnStart, QAbstractButton *btnStop,
           std::function<void(const QString &)> status)
{
    // The port is captured by reference and bound as the context, so the connection ends with the
    // port. The buttons must live at least as long as the port.
    QObject::connect(&port, &QSerialPort::errorOccurred, &port,
                     [&port, btnStart, btnStop, status](QSerialPort::SerialPortError error) {
                         // Errors of a failed open are start()'s to report; a read timeout is no loss, and
                         // a pty's missing modem lines (open() drops them) are none either.
                         if (!port.isOpen() || error == QSerialPort::NoError || error == QSerialPort::TimeoutError
                             || error == QSerialPort::UnsupportedOperationError)
                             return;
                         // The port is closed before its error is cleared. A port left open in an
                         // error state would keep reporting it.
                         port.close();
                         port.clearError();
                         btnStart->setEnabled(true);
                         btnStop->setEnabled(false);
                         const QString text = QString::fromUtf8(LostText);
                         // status may be empty, so it is called only when set.
                         if (status)
                             status(text);
                         MessageService::instance().error(text, QStringLiteral("연결실패"));
                     });
}

}
