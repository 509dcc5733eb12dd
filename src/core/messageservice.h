#pragma once
#include <QList>
#include <QString>

// Every message box of the program goes through here, so that tests can record them instead of
// blocking on a modal box.
class MessageService
{
public:
    enum class Kind { Warning, Information, Error, Question, Plain, Notice };

    virtual ~MessageService() = default;
    // Boxes with the given Korean text and title and the matching icon; OK button.
    virtual void warning(const QString &text, const QString &title) = 0;
    virtual void information(const QString &text, const QString &title) = 0;
    virtual void error(const QString &text, const QString &title) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool question(const QString &text, const QString &title) = 0;
    // A plain message dialog with no title of its own (the application title stands there).
    virtual void showMessage(const QString &text) = 0;
    // A short note that needs no answer (a refused keystroke or paste): it must not stop the typing, so
    // the program shows it as a balloon at the field being edited. Without one, it goes where warnings go.
    virtual void notice(const QString &text) { warning(text, QString()); }

    static MessageService &instance();
    // Replaces the service (tests); nullptr goes back to the default. The caller keeps ownership.
    static void setInstance(MessageService *service);
    // The service used when none is set: the program's message boxes (set by the application object).
    // Without one, messages go to standard error and questions answer No.
    static void setDefault(MessageService *service);
};

// Records what would have been shown. Questions take their answers from a queue (Yes when empty).
class RecordingMessageService : public MessageService
{
public:
    struct Entry {
        Kind kind;
        QString text;
        QString title;
    };
    RecordingMessageService();  // installs itself
    ~RecordingMessageService() override; // and steps down

    void warning(const QString &text, const QString &title) override { entries.append({Kind::Warning, text, title}); }
    void information(const QString &text, const QString &title) override
    {
        entries.append({Kind::Information, text, title});
    }
    void error(const QString &text, const QString &title) override { entries.append({Kind::Error, text, title}); }
    bool question(const QString &text, const QString &title) override;
    void showMessage(const QString &text) override { entries.append({Kind::Plain, text, QString()}); }
    void notice(const QString &text) override { entries.append({Kind::Notice, text, QString()}); }

    Entry last() const { return entries.isEmpty() ? Entry{Kind::Plain, {}, {}} : entries.last(); }
    void clear() { entries.clear(); }

    QList<Entry> entries;
    QList<bool> answers;
};
