#pragma once

#include <zuzezuza/core/VeloraGlobal.h>

#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QRect>
#include <QtGui/QTransform>
#include <QtWidgets/QWidget>

QT_BEGIN_NAMESPACE
class QEvent;
class QMenu;
QT_END_NAMESPACE

/*!
    Geometry of widgets as they are presented, for surfaces that must appear next to them.

    Two things move a widget away from where its geometry says. A presentation transform is a
    QTransform in the dynamic property "_velora_qt_overlay_presentation_transform" of a widget, in the
    widget's own coordinates, set by whatever draws that widget elsewhere (such as a spatial view); for
    any widget only the nearest usable transform among itself and its ancestors up to its window
    applies. A graphics-view embedding shows the whole window through a proxy (see
    velora::compat::widgetPresentationBridge). The functions below follow both, across at most 32
    embeddings, and accept null widgets with neutral results.

    A QEvent::DynamicPropertyChange for the transform property tells a widget that its presentation
    moved, whether or not the value changed.
*/
namespace velora::overlay {

inline constexpr char kPresentationTransformProperty[] = "_velora_qt_overlay_presentation_transform";
/// Set on a QMenu only while popupMenuAt() opens it for a presented anchor.
inline constexpr char kPresentedMenuSourceProperty[] = "_velora_qt_presented_menu_source";
inline constexpr char kPresentedMenuPointProperty[] = "_velora_qt_presented_menu_point";

/// \a point of \a widget in the coordinates of the window that finally shows it, rounded half away
/// from zero; (0, 0) for a null widget.
VELORA_EXPORT QPoint presentedPointInTopLevel(const QWidget *widget, const QPoint &point);
/// The bounding rectangle of \a widget as presented, in its presentation window; null for null.
VELORA_EXPORT QRect presentedRectInTopLevel(const QWidget *widget);
/// The screen position of \a point of \a widget as presented; (0, 0) without a presentation window.
VELORA_EXPORT QPoint presentedPointToGlobal(const QWidget *widget, const QPoint &point);
/// The point of \a widget presented at \a globalPoint; (0, 0) without a presentation window or when
/// the presentation cannot be inverted.
VELORA_EXPORT QPoint localPointFromPresentedGlobal(const QWidget *widget, const QPoint &globalPoint);
/// Whether \a widget is presented through a usable transform or a graphics-view embedding.
VELORA_EXPORT bool hasPresentedTransform(const QWidget *widget);
/*!
    Whether \a event, delivered to \a watched, may have moved \a anchor as presented: any wheel event,
    and moves, resizes, show, hide, parent and layout changes and presentation change notices of the
    anchor, its ancestors or the viewports presenting it.
*/
VELORA_EXPORT bool anchorGeometryMayChange(QObject *watched, QEvent *event, QWidget *anchor);
/// Whether some part of \a anchor survives every clip and hidden parent on the way to its
/// presentation window.
VELORA_EXPORT bool isAnchorVisibleInTopLevel(QWidget *anchor);

/*!
    Opens \a menu, without blocking, at \a localPos of \a anchor moved by \a globalOffset (in screen
    pixels), following the anchor's presentation. For a presented anchor the menu carries the
    "_velora_qt_presented_menu_source" and "_velora_qt_presented_menu_point" properties while
    QMenu::popup() runs, so that its show handling can learn for whom it opens; whatever the menu had
    there before is put back afterwards. Nothing happens when either pointer is null, and a menu or
    anchor deleted on the way ends the call safely.
*/
VELORA_EXPORT void popupMenuAt(
    QMenu *menu, QWidget *anchor, const QPoint &localPos, const QPoint &globalOffset);

/// The same services for applications, under shorter names.
namespace presentation {

/// The anchor a menu is being opened for, while popupMenuAt() shows it.
struct MenuAnchor
{
    QPointer<QWidget> source;
    QPoint point;
};

/// Sets \a widget's presentation transform; a transform with a non-finite element or a determinant
/// of magnitude 1e-12 or less removes it instead.
VELORA_EXPORT void setTransform(QWidget *widget, const QTransform &transform);
VELORA_EXPORT void clearTransform(QWidget *widget);
VELORA_EXPORT bool hasTransform(const QWidget *widget);
VELORA_EXPORT QPoint mapToGlobal(const QWidget *widget, const QPoint &point);
VELORA_EXPORT MenuAnchor menuAnchor(const QMenu *menu);
VELORA_EXPORT void popupMenu(
    QMenu *menu, QWidget *anchor, const QPoint &localPos, const QPoint &globalOffset);

} // namespace presentation

} // namespace velora::overlay
