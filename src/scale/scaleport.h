#pragma once
#include <QString>
#include <functional>

class QAbstractButton;
class QSerialPort;

// The scale's port: 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, DTR and RTS held
// off. The program only listens.
namespace ScalePort {

// Device for the configured port text: "COM" + text on Windows. Elsewhere a number n names
// /dev/ttyS<n-1> (1 is the first serial port, as on Windows) and any other text is taken as a device
// path, so a pseudo terminal can stand in for the scale.
QString portName(const QString &configured);

// The configured port in Config.ini beside the program, section Com, key cport: as text ("1" when
// missing) and as a number (1 when missing or not a number).
QString portText();
int portNumber();
// False when Config.ini cannot be written (error says why).
bool setPortNumber(int n, QString *error = nullptr);

// Sets the port up and opens it for reading; false when it cannot be opened.
bool open(QSerialPort &port, const QString &name);
// Closes the port; true when it ends closed, also when it was not open.
bool close(QSerialPort &port);

// The Start and Stop buttons of a screen that reads the scale. A port that cannot be opened or closed
// shows the connection error and leaves both buttons as they are; otherwise only the other button is
// left enabled. True when the port was opened or closed.
bool start(QSerialPort &port, const QString &name, QAbstractButton *btnStart, QAbstractButton *btnStop);
bool stop(QSerialPort &port, QAbstractButton *btnStart, QAbstractButton *btnStop);

// What a screen shows when its open port stops working.
inline const char *const LostText = "장치 연결이 끊어졌습니다.";

// Watches a screen's port for the rest of its life: when the device goes away (the cable pulled, the
// other end of a pseudo terminal closed) or reading fails in any other way, the port is closed, Start
// is enabled again, Stop disabled, the status line and a message box say so. A port left open in an
// error state would be reported readable again and again and keep a core busy.
void watch(QSerialPort &port, QAbstractButton *btnStart, QAbstractButton *btnStop,
           std::function<void(const QString &)> status);

}
