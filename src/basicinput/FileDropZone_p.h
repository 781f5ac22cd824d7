#pragma once

#include "basicinput/FileDropZone.h"
#include "core/InnerWidget_p.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtGui/QColor>

class QMimeData;
class QVariantAnimation;

namespace velora {
class FontIcon;
namespace textfields {
class Label;
}
} // namespace velora

namespace velora::basicinput {

class Button;
class FileDropZone;

namespace detail {

/// The URLs of \a mimeData in their order when every one is a valid local file with a path; else empty.
QList<QUrl> localFileUrls(const QMimeData *mimeData);
/// Whether \a urls is not empty and every URL is a valid local file with a path.
bool allLocalFiles(const QList<QUrl> &urls);
/// Whether \a a and \a b hold equal URLs in the same order.
bool sameUrls(const QList<QUrl> &a, const QList<QUrl> &b);
/// Side margin of a zone \a width pixels wide.
int fileDropZoneSide(int width);
/// Width of the text column of a zone \a width pixels wide; at least 1.
int fileDropZoneTextWidth(int width);
/// Component-wise blend of \a a towards \a b by \a t, alpha included.
QColor blendColor(const QColor &a, const QColor &b, double t);

} // namespace detail

class FileDropZonePrivate
{
public:
    explicit FileDropZonePrivate(FileDropZone *owner);

    void build();
    int labelHeight(const textfields::Label *label, int width) const;
    /// The browse button's height, grown with its text at larger font scales.
    int buttonHeight() const;
    int contentHeight(int width) const;
    void layoutContent();
    void updatePresentation();
    void updateAccessibleText();
    void transitionToState(bool animate);
    void applyVisualState();
    void applyProgress(double t);
    /// False when the zone was destroyed by a slot.
    bool setDragActive(bool active, int count);
    bool resetInteraction();
    /// False when the zone was destroyed meanwhile.
    bool announce(const QString &message);
    QString releaseText() const;
    /// What the title and description labels show in the current state.
    QString titleText() const;
    QString descriptionText() const;

    FileDropZone *const q;

    QString title;
    QString description;
    QString hintText;
    QString browseText;
    QString errorMessage;
    bool dragActive = false;
    /// The checked URL list of the drag in progress; a drop carrying the same list needs no second check.
    QList<QUrl> acceptedUrls;

    bool hovered = false;
    int fileCount = 0;
    QRect iconFrame;
    double hoverProgress = 0.0;
    double dragProgress = 0.0;
    double errorProgress = 0.0;
    double startHover = 0.0;
    double startDrag = 0.0;
    double startError = 0.0;
    double targetHover = 0.0;
    double targetDrag = 0.0;
    double targetError = 0.0;
    QString lastAccessibleName;
    QString lastAccessibleDescription;

    // The parts, each while it is still inside the zone: an application may take or delete any of
    // them, and the zone goes on with the others.
    velora::detail::InnerWidget<FontIcon> icon { q };
    velora::detail::InnerWidget<textfields::Label> titleLabel { q };
    velora::detail::InnerWidget<textfields::Label> descriptionLabel { q };
    velora::detail::InnerWidget<textfields::Label> hintLabel { q };
    velora::detail::InnerWidget<Button> browseButton { q };
    QVariantAnimation *stateAnimation = nullptr;
};

} // namespace velora::basicinput
