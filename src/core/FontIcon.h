#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora {

class FontIconPrivate;

/*!
    One glyph of the icon font at a given pixel size, in a given colour or the theme's text colour,
    optionally rotated. The glyph may be a legacy glyph constant, a catalog glyph or a catalog key.
    The icon takes no input: mouse events pass through to the widget below.
*/
class VELORA_EXPORT FontIcon : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The glyph to draw; empty draws nothing. A key the icon catalog lacks is drawn as its text and said
    /// once on the "zuzezuza.typography" logging category.
    Q_PROPERTY(QString glyph READ glyph WRITE setGlyph NOTIFY glyphChanged)
    /// Pixel size of the glyph, 1 to 16,384. Default 16.
    Q_PROPERTY(int iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)
    /// Explicit colour; an invalid colour (the default) follows the theme's text colours.
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    /// Clockwise rotation in degrees about the centre; not normalised. Default 0.
    Q_PROPERTY(double rotation READ rotation WRITE setRotation NOTIFY rotationChanged)

public:
    explicit FontIcon(const QString &glyph, QWidget *parent = nullptr);
    explicit FontIcon(QWidget *parent = nullptr);
    ~FontIcon() override;

    QString glyph() const;
    void setGlyph(const QString &glyph);

    int iconSize() const;
    void setIconSize(int size);

    QColor color() const;
    void setColor(const QColor &color);

    double rotation() const;
    void setRotation(double degrees);

    /// The colour painting uses: color() when valid, else textDisabled or textPrimary of the theme.
    QColor resolvedColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void glyphChanged(const QString &glyph);
    void iconSizeChanged(int size);
    void colorChanged(const QColor &color);
    void rotationChanged(double degrees);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(FontIcon)

    std::unique_ptr<FontIconPrivate> const d_ptr;
};

} // namespace velora
