#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/Typography.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::basicinput {

class RatingControlPrivate;

/*!
    A row of stars for a rating in half-star steps, with an optional caption after the stars. Clicking
    the leading half of a star rates a half, the trailing half a whole star; clicking the current rating
    clears it when clearing is enabled. Hovering previews, the arrow keys step by halves, Home and End
    jump to the ends. Without a rating the placeholder value is shown in a muted colour. The stars mirror
    in right-to-left layouts. Assistive technology sees a slider whose value text reads "3.5 of 5".
*/
class VELORA_EXPORT RatingControl : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The rating, 0..maxRating, or -1 for none (the default).
    Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged)
    /// Shown while there is no rating, 0..maxRating. Default 0.
    Q_PROPERTY(double placeholderValue READ placeholderValue WRITE setPlaceholderValue NOTIFY
            placeholderValueChanged)
    /// Text after the stars; empty shows none.
    Q_PROPERTY(QString caption READ caption WRITE setCaption NOTIFY captionChanged)
    /// Whether the user can clear the rating (clicking it again, stepping below a half). Default true.
    Q_PROPERTY(bool isClearEnabled READ isClearEnabled WRITE setIsClearEnabled NOTIFY isClearEnabledChanged)
    /// A read-only control shows its value but takes no pointer or key input. Default false.
    Q_PROPERTY(bool isReadOnly READ isReadOnly WRITE setIsReadOnly NOTIFY isReadOnlyChanged)
    /// Number of stars, 1 to 1,024. Default 5.
    Q_PROPERTY(int maxRating READ maxRating WRITE setMaxRating NOTIFY maxRatingChanged)
    /// Size of a star in pixels, at most 16,384. Default 16.
    Q_PROPERTY(int starSize READ starSize WRITE setStarSize NOTIFY starSizeChanged)
    /// Type ramp role of the widget font. Default Body.
    Q_PROPERTY(Typography::FontRole fontRole READ fontRole WRITE setFontRole NOTIFY fontRoleChanged)
    /// Type ramp role of the caption. Default Caption.
    Q_PROPERTY(Typography::FontRole captionFontRole READ captionFontRole WRITE setCaptionFontRole NOTIFY
            captionFontRoleChanged)

public:
    explicit RatingControl(QWidget *parent = nullptr);
    ~RatingControl() override;

    double value() const;
    /// Bounded to -1..maxRating; NaN clears the rating.
    void setValue(double value);

    double placeholderValue() const;
    /// Bounded to 0..maxRating; NaN gives 0.
    void setPlaceholderValue(double value);

    QString caption() const;
    void setCaption(const QString &caption);

    bool isClearEnabled() const;
    void setIsClearEnabled(bool enabled);

    bool isReadOnly() const;
    void setIsReadOnly(bool readOnly);

    int maxRating() const;
    /// Bounded to 1..1,024; a larger value or placeholder is lowered to the new maximum.
    void setMaxRating(int rating);

    int starSize() const;
    /// Bounded to -16,384..16,384.
    void setStarSize(int size);

    Typography::FontRole fontRole() const;
    void setFontRole(Typography::FontRole role);

    Typography::FontRole captionFontRole() const;
    void setCaptionFontRole(Typography::FontRole role);

    /// Size of one star cell: the star glyph's extent at starSize, at least starSize each way.
    QSize iconCellSize() const;
    /// Cell of star @p index (from 0), 6 px in from the top and leading edges (room for the focus ring),
    /// mirrored for right-to-left layouts.
    QRect starRect(int index) const;
    /// Width of the row of maxRating star cells with the gaps between them, in pixels.
    int starsAreaWidth() const;
    /// The rating a click at @p x gives: a half or whole star, maxRating past the last star, else 0.
    double ratingFromPosition(int x) const;
    /// The value one half step in @p direction (+1 or -1) away: -1 or 0.5 below the first half.
    double keyboardStepTarget(int direction) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// Re-applies the role font and repaints.
    void onThemeUpdated() override;

Q_SIGNALS:
    void valueChanged(double value);
    void placeholderValueChanged(double value);
    void captionChanged(const QString &caption);
    void isClearEnabledChanged(bool enabled);
    void isReadOnlyChanged(bool readOnly);
    void maxRatingChanged(int rating);
    void starSizeChanged(int size);
    void fontRoleChanged();
    void captionFontRoleChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(RatingControl)

    friend class RatingControlPrivate;
    std::unique_ptr<RatingControlPrivate> const d_ptr;
};

} // namespace velora::basicinput
