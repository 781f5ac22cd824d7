#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QColor>
#include <QtWidgets/QFrame>

#include <memory>

namespace velora::layout {

/// Name of the dynamic property by which a surface tells its descendants the colour they sit on.
inline constexpr char kSurfaceColorProperty[] = "veloraSurfaceColor";

class CardPrivate;

/*!
    The plain rounded surface that content sits on: a filled, optionally bordered rounded rectangle in
    the theme's layer colours. The card has no children of its own; the application or a deriving class
    adds them.

    The card publishes its surface colour before its first paint and after every change, as the dynamic
    property "veloraSurfaceColor" on itself and as the Window and Base colours of its palette, so that
    descendants which must blend with it can find the colour they sit on.
*/
class VELORA_EXPORT Card : public QFrame, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// Which layer colour fills the card. Default Layer.
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    /// Whether the card's stroke is drawn around the fill. Default true.
    Q_PROPERTY(bool borderVisible READ isBorderVisible WRITE setBorderVisible NOTIFY borderVisibleChanged)

public:
    /// The surface colour token: bgLayer, bgLayerAlt or bgCanvas.
    enum class Appearance {
        Layer = 0,
        LayerAlt = 1,
        Canvas = 2,
    };
    Q_ENUM(Appearance)

    explicit Card(QWidget *parent = nullptr);
    ~Card() override;

    Appearance appearance() const;
    void setAppearance(Appearance appearance);

    bool isBorderVisible() const;
    void setBorderVisible(bool visible);

    /// The fill colour of the current appearance in the card's effective theme.
    QColor surfaceColor() const;

    void onThemeUpdated() override;

Q_SIGNALS:
    void appearanceChanged(velora::layout::Card::Appearance appearance);
    void borderVisibleChanged(bool visible);

protected:
    /*!
        Brings "veloraSurfaceColor" and the palette's Window and Base roles up to surfaceColor(). A
        property that already converts to an equal colour is not written again. Deriving classes call it
        when they change what the surface colour depends on.
    */
    void publishSurfaceColor();

    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Card)

    std::unique_ptr<CardPrivate> const d_ptr;
};

} // namespace velora::layout
