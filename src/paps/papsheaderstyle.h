#pragma once
#include <QProxyStyle>

// Column headers that wrap: item names such as "앉아윗몸앞으로굽히기" have no blank to break at, so a
// header breaks at a blank where it can and anywhere else where it must.
class PapsHeaderStyle : public QProxyStyle
{
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;
};
