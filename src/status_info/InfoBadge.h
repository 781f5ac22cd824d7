#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class InfoBadgePrivate;

/*!
    A small status indicator placed next to or over another control: a plain dot, an icon glyph in a
    circle, or a number in a pill. Its colour follows `status` unless custom colours are set; a disabled
    badge always uses the theme's disabled colours. Text is centred on its ink, not on font metrics.
    Assistive technology reads the number as the badge's name and value.
*/
class VELORA_EXPORT InfoBadge : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The number shown; -1 (any negative) means none. Default -1.
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    /// Glyph of the Icon mode. Default empty.
    Q_PROPERTY(QString iconGlyph READ iconGlyph WRITE setIconGlyph NOTIFY iconGlyphChanged)
    /// What is shown; Auto picks Value, then Icon, then Dot. Default Auto. A value that names no member
    /// is stored as it is.
    Q_PROPERTY(InfoBadgeDisplayMode displayMode READ displayMode WRITE setDisplayMode NOTIFY
            displayModeChanged)
    /// Colour family of the badge. Default Attention (the accent). A value that names no member is
    /// stored and colours the badge like Attention.
    Q_PROPERTY(InfoBadgeStatus status READ status WRITE setStatus NOTIFY statusChanged)
    /// Opacity of the whole badge, 0 to 1. Default 1.
    /// Values outside are bounded to the range; NaN is ignored.
    Q_PROPERTY(double badgeOpacity READ badgeOpacity WRITE setBadgeOpacity NOTIFY badgeOpacityChanged)
    /// Replaces the status colour while valid. Default invalid.
    Q_PROPERTY(QColor customBackgroundColor READ customBackgroundColor WRITE setCustomBackgroundColor NOTIFY
            customBackgroundColorChanged)
    /// Replaces the text-on-accent colour while valid. Default invalid.
    Q_PROPERTY(QColor customTextColor READ customTextColor WRITE setCustomTextColor NOTIFY
            customTextColorChanged)
    /// Type ramp role of the number (always at normal weight). Default Caption.
    Q_PROPERTY(Typography::FontRole valueFontRole READ valueFontRole WRITE setValueFontRole NOTIFY
            valueFontRoleChanged)
    /// Side of the Dot mode in pixels, 1 to 16,384 (others ignored, larger bounded). Default 4.
    Q_PROPERTY(int beaconDiameter READ beaconDiameter WRITE setBeaconDiameter NOTIFY beaconDiameterChanged)
    /// Height of the Icon and Value modes in pixels, 1 to 16,384 (others ignored, larger bounded).
    /// Default 16.
    Q_PROPERTY(int badgeHeight READ badgeHeight WRITE setBadgeHeight NOTIFY badgeHeightChanged)
    /// Room added once to the number's advance in the Value mode, 0 to 16,384 pixels. Default 8.
    Q_PROPERTY(int valueHorizontalPadding READ valueHorizontalPadding WRITE setValueHorizontalPadding NOTIFY
            valueHorizontalPaddingChanged)
    /// Pixel size of the icon glyph, 1 to 16,384 (others ignored, larger bounded). Default 10.
    Q_PROPERTY(int iconGlyphSize READ iconGlyphSize WRITE setIconGlyphSize NOTIFY iconGlyphSizeChanged)
    /// Font family of the icon glyph. Default the library's icon font.
    /// An empty family is ignored.
    Q_PROPERTY(QString iconFontFamily READ iconFontFamily WRITE setIconFontFamily NOTIFY
            iconFontFamilyChanged)
    /// Shrinks the painted background inside the badge by this many pixels, 0 to 16,384. Default 0.
    Q_PROPERTY(int badgeBackgroundInset READ badgeBackgroundInset WRITE setBadgeBackgroundInset NOTIFY
            badgeBackgroundInsetChanged)
    /// Shift of the glyph or number. Default (0, 0).
    Q_PROPERTY(QPoint contentOffset READ contentOffset WRITE setContentOffset NOTIFY contentOffsetChanged)

public:
    // Both enumerations have a fixed underlying type: their setters store values that name no member.
    enum InfoBadgeDisplayMode : int {
        /// Value when there is a number, else Icon when there is a glyph, else Dot.
        Auto = 0,
        /// A filled circle of beaconDiameter, without content.
        Dot = 1,
        /// The icon glyph in a circle of badgeHeight.
        Icon = 2,
        /// The number in a pill of badgeHeight, at least as wide as it is high.
        Value = 3,
    };
    Q_ENUM(InfoBadgeDisplayMode)

    enum InfoBadgeStatus : int {
        /// The theme's information colour.
        Informational = 0,
        /// The accent colour.
        Attention = 1,
        /// The theme's caution colour.
        Caution = 2,
        /// The theme's success colour.
        Success = 3,
        /// The theme's critical colour.
        Critical = 4,
    };
    Q_ENUM(InfoBadgeStatus)

    explicit InfoBadge(QWidget *parent = nullptr);
    ~InfoBadge() override;

    int value() const;
    void setValue(int value);
    QString iconGlyph() const;
    void setIconGlyph(const QString &glyph);
    InfoBadgeDisplayMode displayMode() const;
    void setDisplayMode(InfoBadgeDisplayMode mode);
    InfoBadgeStatus status() const;
    void setStatus(InfoBadgeStatus status);
    double badgeOpacity() const;
    void setBadgeOpacity(double opacity);
    QColor customBackgroundColor() const;
    void setCustomBackgroundColor(const QColor &color);
    QColor customTextColor() const;
    void setCustomTextColor(const QColor &color);
    Typography::FontRole valueFontRole() const;
    void setValueFontRole(Typography::FontRole role);
    int beaconDiameter() const;
    void setBeaconDiameter(int diameter);
    int badgeHeight() const;
    void setBadgeHeight(int height);
    int valueHorizontalPadding() const;
    void setValueHorizontalPadding(int padding);
    int iconGlyphSize() const;
    void setIconGlyphSize(int size);
    QString iconFontFamily() const;
    void setIconFontFamily(const QString &family);
    int badgeBackgroundInset() const;
    void setBadgeBackgroundInset(int inset);
    QPoint contentOffset() const;
    void setContentOffset(const QPoint &offset);

    /// The mode painted: displayMode, or for Auto the first of Value, Icon and Dot that has content.
    InfoBadgeDisplayMode effectiveDisplayMode() const;
    /// The size of the painted badge (also the size hint): beaconDiameter square for Dot, badgeHeight
    /// square for Icon, and for Value badgeHeight high (grown with the number's line at larger font
    /// scales) and the number's advance plus valueHorizontalPadding wide, at least as wide as high.
    QSize effectiveBadgeSize() const;
    /// The fill painted now: the custom background colour or the status colour, or the theme's
    /// disabled accent colour while the badge is disabled.
    QColor effectiveBackgroundColor() const;
    /// The colour of the number or glyph painted now: the custom text colour or the theme's
    /// text-on-accent colour, or a disabled text colour while the badge is disabled.
    QColor effectiveForegroundColor() const;
    /// The value in decimal; empty without a value.
    QString valueText() const;
    /// The font of the number: the theme font of valueFontRole at normal weight.
    QFont valueFont() const;
    /// The font of the glyph: iconFontFamily at iconGlyphSize pixels.
    QFont iconFont() const;
    /// The theme colour of the current status, whatever the custom background colour; the accent
    /// colour for Attention and for values that name no member.
    QColor statusBackgroundColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void valueChanged(int value);
    void iconGlyphChanged(const QString &glyph);
    void displayModeChanged(velora::status_info::InfoBadge::InfoBadgeDisplayMode mode);
    void statusChanged(velora::status_info::InfoBadge::InfoBadgeStatus status);
    void badgeOpacityChanged(double opacity);
    void customBackgroundColorChanged(const QColor &color);
    void customTextColorChanged(const QColor &color);
    void valueFontRoleChanged(Typography::FontRole role);
    void beaconDiameterChanged(int diameter);
    void badgeHeightChanged(int height);
    void valueHorizontalPaddingChanged(int padding);
    void iconGlyphSizeChanged(int size);
    void iconFontFamilyChanged(const QString &family);
    void badgeBackgroundInsetChanged(int inset);
    void contentOffsetChanged(const QPoint &offset);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(InfoBadge)
    friend class InfoBadgePrivate;
    std::unique_ptr<InfoBadgePrivate> const d_ptr;
};

} // namespace velora::status_info
