#pragma once
#include <QFrame>
#include <functional>

// A plain panel whose resize handler can be swapped at run time, so that a form host can fit its form on
// every resize and still call whatever handler the panel had before. The caption shows only where no
// child covers it.
class TPanel : public QFrame
{
    Q_OBJECT
public:
    // Called with the panel as sender after every size change.
    using ResizeHandler = std::function<void(QObject *Sender)>;

    explicit TPanel(QWidget *parent = nullptr);

    ResizeHandler OnResize;

    void setCaption(const QString &caption);
    QString caption() const { return m_caption; }
    void setColor(const QColor &color);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
};
