#pragma once
#include "messageservice.h"

// The program's message boxes: the Korean text and title with the matching icon.
class BoxMessageService : public MessageService
{
public:
    void warning(const QString &text, const QString &title) override;
    void information(const QString &text, const QString &title) override;
    void error(const QString &text, const QString &title) override;
    bool question(const QString &text, const QString &title) override;
    void showMessage(const QString &text) override;
    void notice(const QString &text) override;
};
