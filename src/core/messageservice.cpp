/*
 * Keeps the process-wide message service in two function-local static pointers, one set for tests
 * and one default set by the application. instance() tries them in that order and falls back to a
 * service that prints to standard error. RecordingMessageService installs itself when built.
 */
#include "messageservice.h"
#include <cstdio>

namespace {
// A function-local static is initialized on first use, so any caller, however early, sees a
// defined pointer.
MessageService *&current()
{
    static MessageService *s = nullptr;
    return s;
}

MessageService *&fallback()
{
    static MessageService *s = nullptr;
    return s;
}

// Used before the application object has put its boxes in place: nothing may block there.
class StderrMessageService : public MessageService
{
    static void print(const char *kind, const QString &text, const QString &title)
    {
        std::fprintf(stderr, "%s: %s: %s\n", kind, title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }

public:
    void warning(const QString &text, const QString &title) override { print("warning", text, title); }
    void information(const QString &text, const QString &title) override { print("information", text, title); }
    void error(const QString &text, const QString &title) override { print("error", text, title); }
    bool question(const QString &text, const QString &title) override
    {
        print("question", text, title);
        // Answers No so that nothing waits for input.
        return false;
    }
    void showMessage(const QString &text) override { print("message", text, QString()); }
};
}

MessageService &MessageService::instance()
{
    static StderrMessageService plain;
    if (current())
        return *current();
    return fallback() ? *fallback() : plain;
}

void MessageService::setInstance(MessageService *service)
{
    current() = service;
}

void MessageService::setDefault(MessageService *service)
{
    fallback() = service;
}

RecordingMessageService::RecordingMessageService()
{
    MessageService::setInstance(this);
}

RecordingMessageService::~RecordingMessageService()
{
    // Clears the slot only while this object is still the active service, so one installed later
    // stays.
    if (&MessageService::instance() == this)
        MessageService::setInstance(nullptr);
}

bool RecordingMessageService::question(const QString &text, const QString &title)
{
    entries.append({Kind::Question, text, title});
    // With answers {false}, the first question gets No and every later one Yes.
    return answers.isEmpty() ? true : answers.takeFirst();
}
