#pragma once
#include <QColor>
#include <QWidget>

// The progress gauge: a horizontal bar from 0 to 100 % with the percentage written across it.
class TGauge : public QWidget
{
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent = nullptr);

    int progress() const { return m_progress; }
    void setProgress(int percent); // clamped to 0..100

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int m_progress = 0;
    QColor m_foreColor = QColor(0xC0, 0xC0, 0xC0);
    QColor m_backColor = Qt::white;
};
