// The floor of the start-up figure: a minimal Qt Widgets program that shows one small dialog, started
// the same way as ZARQ2 and timed to the same moment (its dialog shown, the event loop running).
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <ctime>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("로그인")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QLineEdit);
    QTimer::singleShot(0, &dialog, [&dialog] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("shown %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        std::fflush(stdout);
        dialog.reject();
    });
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}
