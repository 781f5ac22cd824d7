#pragma once

#include <zuzezuza/core/QMLPlus.h>
#include <zuzezuza/core/VeloraElement.h>
#include <zuzezuza/core/VeloraGlobal.h>

#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

#include <memory>

namespace velora::status_info {

class AvatarPrivate;
class InfoBadge;

/*!
    A person as a small circular or soft-cornered square picture: the image cropped to fill the shape,
    else initials from the name, else a contact glyph. The side stays at every font scale: initials
    that would reach past the outline at a large font scale are set smaller. Without an explicit
    colour the background is picked from the theme's chart palette by a hash of the name, so one name
    keeps one colour. A presence dot (an InfoBadge) sits in the trailing bottom corner (bottom-right, bottom-left right to
    left), ringed in the colour of the surface under the avatar (the nearest ancestor's
    "veloraSurfaceColor", else the canvas).
*/
class VELORA_EXPORT Avatar : public QWidget, public VeloraElement, public QMLPlus
{
    Q_OBJECT
    /// The person's name; also the accessible name unless the application set another. Default empty.
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    /// Explicit initials, at most two characters as the reader sees them, kept as given. Default empty.
    Q_PROPERTY(QString initials READ initials WRITE setInitials NOTIFY initialsChanged)
    /// The picture; null shows initials. Default null.
    Q_PROPERTY(QPixmap image READ image WRITE setImage NOTIFY imageChanged)
    /// Circle, or square with the theme's control corner radius. Default Circular; a value that names no
    /// member is ignored with a warning.
    Q_PROPERTY(AvatarShape shape READ shape WRITE setShape NOTIFY shapeChanged)
    /// Side in pixels, also the widget's fixed size. Default Medium (32). Any other value is stored as
    /// given and is its own side, bounded to 0..16,384.
    Q_PROPERTY(AvatarSize avatarSize READ avatarSize WRITE setAvatarSize NOTIFY avatarSizeChanged)
    /// The presence dot shown in the corner; None hides it. Default None; a value that names no member
    /// is ignored with a warning.
    Q_PROPERTY(PresenceStatus presence READ presence WRITE setPresence NOTIFY presenceChanged)
    /// Replaces the name-derived colour while valid. Default invalid.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY
            backgroundColorChanged)
    /// Replaces the contrast-derived text colour while valid. Default invalid.
    Q_PROPERTY(QColor foregroundColor READ foregroundColor WRITE setForegroundColor NOTIFY
            foregroundColorChanged)

public:
    enum AvatarShape : int {
        /// A circle.
        Circular = 0,
        /// A square with rounded corners.
        Square = 1,
    };
    Q_ENUM(AvatarShape)

    enum AvatarSize : int {
        Small = 24,
        Medium = 32,
        Large = 40,
        ExtraLarge = 56,
    };
    Q_ENUM(AvatarSize)

    /// The values of presence. The dot is 10 px on avatars up to 24 px, 12 px up to 40 px and 14 px above.
    enum PresenceStatus : int {
        /// No presence dot.
        None = 0,
        /// A dot in the theme's success colour.
        Available = 1,
        /// A dot in the theme's caution colour.
        Away = 2,
        /// A dot in the theme's critical colour.
        Busy = 3,
        /// A dot in the theme's critical colour, as Busy.
        DoNotDisturb = 4,
        /// A dot in the theme's disabled text colour.
        Offline = 5,
    };
    Q_ENUM(PresenceStatus)

    explicit Avatar(QWidget *parent = nullptr);
    /// An avatar of the person called \a name.
    explicit Avatar(const QString &name, QWidget *parent = nullptr);
    ~Avatar() override;

    QString name() const;
    void setName(const QString &name);
    QString initials() const;
    /// Trimmed and cut to its first two grapheme clusters; not upper-cased.
    void setInitials(const QString &initials);
    QPixmap image() const;
    void setImage(const QPixmap &image);
    AvatarShape shape() const;
    void setShape(AvatarShape shape);
    AvatarSize avatarSize() const;
    void setAvatarSize(AvatarSize size);
    PresenceStatus presence() const;
    void setPresence(PresenceStatus presence);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    QColor foregroundColor() const;
    void setForegroundColor(const QColor &color);

    /// The side in pixels: the value of avatarSize, bounded to 0..16,384.
    int avatarExtent() const;
    /// The presence dot, a child of the avatar. None (null) once the application has given it another
    /// parent or deleted it: the avatar then shows no presence.
    InfoBadge *presenceBadge() const;

    /// The initials painted: the stored ones, else from the name's first and last words, upper-cased,
    /// in reading order whatever the layout direction (the text layout shows them right to left for a
    /// right-to-left name).
    QString effectiveInitials() const;
    /// The fill painted: backgroundColor while valid, else a colour of the theme's chart palette picked
    /// by a hash of the name (the accent colour without a name); translucent while disabled.
    QColor effectiveBackgroundColor() const;
    /// The colour of initials and glyph on \a background: the theme's disabled text colour while
    /// disabled, else foregroundColor while valid, else whichever of near-black and white contrasts
    /// more with \a background, or black where neither reaches 4.5:1.
    QColor effectiveForegroundColor(const QColor &background) const;
    /// The colour of the surface the avatar sits on.
    QColor surroundingSurfaceColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    void onThemeUpdated() override;

Q_SIGNALS:
    void nameChanged(const QString &name);
    void initialsChanged(const QString &initials);
    void imageChanged(const QPixmap &image);
    void shapeChanged(velora::status_info::Avatar::AvatarShape shape);
    void avatarSizeChanged(velora::status_info::Avatar::AvatarSize size);
    void presenceChanged(velora::status_info::Avatar::PresenceStatus presence);
    void backgroundColorChanged(const QColor &color);
    void foregroundColorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    Q_DISABLE_COPY_MOVE(Avatar)
    friend class AvatarPrivate;
    std::unique_ptr<AvatarPrivate> const d_ptr;
};

} // namespace velora::status_info
