#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::basicinput {

class ToggleSwitchPrivate;

/*!
    An on/off switch: a pill-shaped track whose round knob slides to the on end, followed by a text that
    can differ between the two states. Click, Space and Return toggle it; dragging the knob does not.
    The whole geometry scales with `visualScale`, and mirrors in right-to-left layouts. Assistive
    technology sees a check box with a toggle action; its description follows the current text unless
    the application set a description of its own.

    The font comes from `fontRole` and follows theme changes until the application sets a font.
*/
class VELORA_EXPORT ToggleSwitch : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Whether the switch is on. Default false.
    Q_PROPERTY(bool isOn READ isOn WRITE setIsOn NOTIFY toggled)
    /// Text shown while on; empty shows none.
    Q_PROPERTY(QString onContent READ onContent WRITE setOnContent NOTIFY onContentChanged)
    /// Text shown while off; empty shows none.
    Q_PROPERTY(QString offContent READ offContent WRITE setOffContent NOTIFY offContentChanged)
    /// Type ramp role of the text. Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Scale of the whole geometry, 0.5 to 10. Default 1.
    Q_PROPERTY(double visualScale READ visualScale WRITE setVisualScale NOTIFY visualScaleChanged)
    /// Knob position from the off end (0) to the on end (1); animated on every change of isOn while
    /// the switch is visible, placed at once while it is hidden.
    Q_PROPERTY(double knobPosition READ knobPosition WRITE setKnobPosition NOTIFY knobPositionChanged)

public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    ~ToggleSwitch() override;

    bool isOn() const;
    void setIsOn(bool on);
    /// Flips the state while the switch is enabled.
    void toggle();

    QString onContent() const;
    void setOnContent(const QString &content);

    QString offContent() const;
    void setOffContent(const QString &content);

    Typography::FontRole fontRole() const;
    /// Applies the role font; setting the current role again gives a font set by the application back
    /// to the theme.
    void setFontRole(Typography::FontRole role);

    /// Sets the widget font as the application's choice: theme changes no longer replace it.
    void setFont(const QFont &font);

    double visualScale() const;
    /// Bounded to 0.5..10; non-finite values are ignored.
    void setVisualScale(double scale);

    double knobPosition() const;
    /// Bounded to 0..1; repaints without a signal.
    void setKnobPosition(double position);

    /// The track, 40 × 20 scaled, centred vertically and 6 px inside the leading edge: the keyboard
    /// focus ring runs along the widget's edge and keeps 2 px clear of the track.
    QRectF trackRect() const;
    /// The knob inside the track: 12 × 12 at rest, 14 × 14 hovered, 17 × 14 pressed (scaled), placed by
    /// the knob's animated position from off to on, mirrored for right-to-left layouts.
    QRectF knobRect() const;
    /// Where the text starts: 10 px (scaled) after the track.
    int contentAreaX() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Re-applies the role font unless the application set one, and repaints.
    void onThemeUpdated() override;

Q_SIGNALS:
    void toggled(bool isOn);
    void onContentChanged(const QString &content);
    void offContentChanged(const QString &content);
    void fontRoleChanged();
    void visualScaleChanged(double scale);
    void knobPositionChanged(double position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(ToggleSwitch)

    friend class ToggleSwitchPrivate;
    std::unique_ptr<ToggleSwitchPrivate> const d_ptr;
};

} // namespace velora::basicinput
