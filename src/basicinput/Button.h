#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QMargins>
#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <QtWidgets/QPushButton>

#include <memory>

namespace velora::basicinput {

class ButtonPrivate;

/*!
    The library's push button, and the base of its dialog, spin, caption, command, tab, picker,
    compound, toggle, repeat and hyperlink buttons.

    Qt's click, auto-repeat, checkable, default-button and shortcut handling are kept; sizing and
    painting are the library's own: a rounded surface with a hairline border, an optional focus ring
    and a centred row of icon and text, all from theme tokens. The font follows `fontRole` until the
    application sets a font of its own (setFont() or any font change the button did not cause);
    setFontRole() hands the font back to the theme.

    Subclasses move the content by overriding contentPaintRect() and paint other states through
    paintButton().
*/
class VELORA_EXPORT Button : public QPushButton, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Standard (default), Accent or Subtle colours. A checked Standard button paints as Accent. A
    /// Subtle face has no outline, except in the high-contrast theme while it is hovered, pressed or
    /// checked, where its grey fill alone would be lost on the page. Like the other enumerations of the
    /// button, a value that names no member is stored as it is; a style paints as Standard then, a size
    /// as StandardSize.
    Q_PROPERTY(ButtonStyle veloraStyle READ veloraStyle WRITE setVeloraStyle NOTIFY veloraStyleChanged)
    /// Padding and icon gap: Small, StandardSize (default) or Large.
    Q_PROPERTY(ButtonSize veloraSize READ veloraSize WRITE setVeloraSize NOTIFY veloraSizeChanged)
    /// The type ramp role the font follows; Body by default.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Which of icon and text are painted, and in which order; TextOnly by default. An IconOnly button is
    /// as wide as its icon and padding; its text still names it to assistive technology and, unless it
    /// has a tool tip of its own, is its tool tip.
    Q_PROPERTY(ButtonLayout veloraLayout READ veloraLayout WRITE setVeloraLayout NOTIFY veloraLayoutChanged)
    /// Paints the keyboard focus indicator while the button has focus that the keyboard brought; on by
    /// default. Turned off where a parent shows the button's focus itself.
    Q_PROPERTY(bool focusVisual READ hasFocusVisual WRITE setFocusVisual NOTIFY focusVisualChanged)
    /// A paint state forced whatever pointer and keyboard do; Rest (the default) forces nothing.
    Q_PROPERTY(InteractionState interactionState READ interactionState WRITE setInteractionState NOTIFY
            interactionStateChanged)
    /// Hover and press paint the critical colour, for destructive commands; off by default.
    Q_PROPERTY(
        bool criticalOnHover READ criticalOnHover WRITE setCriticalOnHover NOTIFY criticalOnHoverChanged)
    /// Corner radii: left = top-left, top = top-right, right = bottom-right, bottom = bottom-left.
    /// Each 0 to 16,384 pixels. Follows the theme's control radius until set, and again after
    /// resetCornerRadii().
    Q_PROPERTY(QMargins cornerRadii READ cornerRadii WRITE setCornerRadii NOTIFY cornerRadiiChanged)
    /// Moves the icon; (0, 0) by default.
    Q_PROPERTY(QPoint iconOffset READ iconOffset WRITE setIconOffset NOTIFY iconOffsetChanged)
    /// Rotates the icon about its centre, in degrees; 0 by default.
    Q_PROPERTY(double iconRotation READ iconRotation WRITE setIconRotation NOTIFY iconRotationChanged)
    /// Scales a glyph icon about its centre (pixmaps are not scaled); 1 by default.
    Q_PROPERTY(double iconScale READ iconScale WRITE setIconScale NOTIFY iconScaleChanged)
    /// Opacity of everything the button paints, 0 to 1 (NaN counts as 0); 1 by default.
    Q_PROPERTY(double contentOpacity READ contentOpacity WRITE setContentOpacity NOTIFY contentOpacityChanged)

public:
    // Fixed underlying types: the setters store values that name no member as well.
    enum ButtonStyle : int {
        Standard = 0,
        Accent = 1,
        Subtle = 2,
    };
    Q_ENUM(ButtonStyle)

    enum ButtonSize : int {
        Small = 0,
        StandardSize = 1,
        Large = 2,
    };
    Q_ENUM(ButtonSize)

    enum ButtonLayout : int {
        TextOnly = 0,
        IconBefore = 1,
        IconOnly = 2,
        IconAfter = 3,
    };
    Q_ENUM(ButtonLayout)

    enum InteractionState : int {
        Rest = 0,
        Hover = 1,
        Pressed = 2,
        Disabled = 3,
    };
    Q_ENUM(InteractionState)

    explicit Button(QWidget *parent = nullptr);
    explicit Button(const QString &text, QWidget *parent = nullptr);
    ~Button() override;

    ButtonStyle veloraStyle() const;
    void setVeloraStyle(ButtonStyle style);
    ButtonSize veloraSize() const;
    void setVeloraSize(ButtonSize size);
    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);
    ButtonLayout veloraLayout() const;
    void setVeloraLayout(ButtonLayout layout);
    bool hasFocusVisual() const;
    void setFocusVisual(bool focus);
    InteractionState interactionState() const;
    void setInteractionState(InteractionState state);
    bool criticalOnHover() const;
    void setCriticalOnHover(bool enabled);

    QMargins cornerRadii() const;
    /// Negative radii are taken as 0.
    void setCornerRadii(const QMargins &radii);
    /// Lets the radii follow the theme's control radius again.
    void resetCornerRadii();

    QPoint iconOffset() const;
    void setIconOffset(const QPoint &offset);
    double iconRotation() const;
    void setIconRotation(double rotation);
    double iconScale() const;
    void setIconScale(double scale);
    double contentOpacity() const;
    void setContentOpacity(double opacity);

    /*!
        Shows \a glyph (a character of the icon font, a catalog key, or any text of \a family) as the
        icon; it replaces a QIcon and wins over one set later. An empty glyph removes glyph and QIcon.
    */
    void setIconGlyph(const QString &glyph, int pixelSize = Typography::IconSize::Standard,
        const QString &family = Typography::FontFamily::VeloraIcons);
    void setIconGlyph(QChar glyph, int pixelSize = Typography::IconSize::Standard,
        const QString &family = Typography::FontFamily::VeloraIcons);
    /// The glyph as given to setIconGlyph(); empty when the button shows no glyph.
    QString iconGlyph() const;
    /// The font family of the glyph; empty when the button shows no glyph.
    QString iconFontFamily() const;
    /// The pixel size of the glyph; 0 when the button shows no glyph.
    int iconPixelSize() const;

    /// Marks the font as the application's: theme changes leave it alone until setFontRole().
    void setFont(const QFont &font);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void veloraStyleChanged();
    void veloraSizeChanged();
    void fontRoleChanged();
    void veloraLayoutChanged();
    void focusVisualChanged();
    void interactionStateChanged();
    void criticalOnHoverChanged();
    void cornerRadiiChanged();
    void iconOffsetChanged(QPoint offset);
    void iconRotationChanged(double rotation);
    void iconScaleChanged(double scale);
    void contentOpacityChanged(double opacity);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    /// Answers the tool-tip request of an IconOnly button without a tool tip of its own with its text.
    bool event(QEvent *event) override;

    /// The rectangle in which icon and text are centred; the surface rectangle itself by default.
    virtual QRectF contentPaintRect(const QRectF &surfaceRect) const;

    /// Sets the font of the role unless the widget has it already; the change does not count as the
    /// application's own font.
    void applyFontRole();
    /// Paints the button in \a state, or in its live state when \a state is Rest.
    void paintButton(InteractionState state);

private:
    Q_DISABLE_COPY_MOVE(Button)
    std::unique_ptr<ButtonPrivate> const d_ptr;
};

} // namespace velora::basicinput
