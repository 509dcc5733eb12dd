#pragma once
#include <QPushButton>

// A tool button of the diet screen: a small picture with its caption beside (wide button) or below
// (narrow button), the caption wrapped at blanks as needed. text() is the caption as given.
class DietButton : public QPushButton
{
    Q_OBJECT
public:
    DietButton(const QString &caption, const QString &picture, QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // The face of the caption under the picture of a narrow button: 10 pixels, smaller where the caption
    // would not fit the button's width otherwise.
    QFont captionFont() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
