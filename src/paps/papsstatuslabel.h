#pragma once
#include <QLabel>
#include <QStringList>

// The fitness screen's status line beside its tool buttons: it takes the room the buttons leave and never
// more, shows its text there on as many lines as fit, the last one cut with "…" when the text is longer,
// and has the whole text as its tool tip.
class PapsStatusLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PapsStatusLabel(QWidget *parent = nullptr);

    // The text, or nothing for an empty one.
    void setStatus(const QString &text);
    // The lines as they are drawn at the label's size.
    QStringList shownLines() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
