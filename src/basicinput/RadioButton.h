#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QFont>
#include <QtWidgets/QRadioButton>

#include <memory>

namespace velora::basicinput {

class RadioButtonPrivate;

/*!
    The library's radio button: Qt's QRadioButton logic (auto-exclusive groups, signals, keys) with the
    library's sizing, painting and dot animations. Laid out as the check box is, the circle sits 8 px in
    from the leading edge, the text follows after `textGap` and ends 8 px before the trailing edge, with
    the theme's tight gap (4 px) above and below; both mirror in right-to-left layouts. The dot of a
    checked button grows slightly while hovered. A focus ring appears only after focus arrived from the
    keyboard, along the edge, round circle and text.

    The font is `textFont`, the Body role font, which follows the theme's font scale and family until
    the application sets a font of its own (setTextFont(), setFont() or any font change the radio button
    did not make); that font then stays.
*/
class VELORA_EXPORT RadioButton : public QRadioButton, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Growth progress of the dot, 1 at rest; animated 0 to 1 after a user click.
    Q_PROPERTY(double checkProgress READ checkProgress WRITE setCheckProgress NOTIFY checkProgressChanged)
    /// Scale of the dot: 1 at rest, 1.2 while a checked button is hovered. NaN reads as 0, an infinity
    /// as the end of 0 .. 2 it points to (at 2 the dot fills the circle).
    Q_PROPERTY(double dotScale READ dotScale WRITE setDotScale NOTIFY dotScaleChanged)
    /// Diameter of the circle in pixels, -16,384 to 16,384. Default 20.
    Q_PROPERTY(int circleSize READ circleSize WRITE setCircleSize NOTIFY circleSizeChanged)
    /// Space between the circle and the text in pixels, -16,384 to 16,384. Default 8.
    Q_PROPERTY(int textGap READ textGap WRITE setTextGap NOTIFY textGapChanged)
    /// Font of the text; also applied as the widget font. Default: the Body role font of the theme.
    Q_PROPERTY(QFont textFont READ textFont WRITE setTextFont NOTIFY textFontChanged)

public:
    explicit RadioButton(const QString &text, QWidget *parent = nullptr);
    explicit RadioButton(QWidget *parent = nullptr);
    ~RadioButton() override;

    double checkProgress() const;
    /// Stored as given while finite (NaN as 0, an infinity as the end of 0 .. 1 it points to), without
    /// comparison or signal; repaints.
    void setCheckProgress(double progress);

    double dotScale() const;
    void setDotScale(double scale);

    int circleSize() const;
    void setCircleSize(int size);

    int textGap() const;
    void setTextGap(int gap);

    QFont textFont() const;
    void setTextFont(const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Takes the Body font of the new tokens as `textFont` unless the application set a font, re-lays
    /// out and repaints.
    void onThemeUpdated() override;

Q_SIGNALS:
    void circleSizeChanged();
    void textGapChanged();
    void textFontChanged();
    void checkProgressChanged(double progress);
    void dotScaleChanged(double scale);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
    bool hitButton(const QPoint &pos) const override;

private:
    Q_DISABLE_COPY_MOVE(RadioButton)

    friend class RadioButtonPrivate;
    std::unique_ptr<RadioButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
