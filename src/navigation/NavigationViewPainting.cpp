#include "navigation/NavigationView.h"
#include "navigation/NavigationView_p.h"

#include "dialogs_flyouts/overlay/OverlayCoordinator.h"
#include "dialogs_flyouts/overlay/RoundedCornerPath.h"
#include "navigation/NavigationPainting_p.h"
#include "navigation/StackContentHost.h"
#include "windowing/BackdropState.h"

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>

namespace velora::navigation {

namespace {

constexpr char kFloatingProperty[] = "veloraNavPaneFloating";

bool insideLibrarySurface(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(overlay::kOverlaySurfaceProperty).toBool())
            return true;
    }
    return false;
}

} // namespace

// ---- PaneFlyoutOverlay -------------------------------------------------------------------------------

PaneFlyoutOverlay::PaneFlyoutOverlay(NavigationView *view)
    : QWidget(view)
{
    setObjectName(QStringLiteral("NavigationViewPaneFlyout"));
    setAttribute(Qt::WA_NoSystemBackground);
    // A click on it may take the focus (Escape then reaches it), but Tab never lands on a surface that
    // shows nothing of its own; with the view itself no Tab stop, it would be the window's first one.
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void PaneFlyoutOverlay::closePane()
{
    if (auto *view = qobject_cast<NavigationView *>(parentWidget()))
        view->setPaneOpen(false);
}

void PaneFlyoutOverlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    // A press beside the pane, over the content, closes it.
    const long x = std::lround(event->position().x());
    if (layoutDirection() == Qt::RightToLeft ? x < surfaceRect.left() : x > surfaceRect.right())
        closePane();
}

void PaneFlyoutOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        closePane();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PaneFlyoutOverlay::paintEvent(QPaintEvent *)
{
    if (!surfaceRect.isValid())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int x = surfaceRect.x();
    const int y = surfaceRect.y();
    const int w = surfaceRect.width();
    const int h = surfaceRect.height();
    for (int i = 0; i < 10; ++i) {
        QColor color = shadow.color;
        color.setAlphaF(float(std::clamp((1.0 - i / 10.0) * shadow.opacity * shadowStrength, 0.0, 1.0)));
        painter.setBrush(color);
        painter.drawRoundedRect(
            QRectF(x - i, y + 2 - i, w - 1 + 2 * i, h - 1 + 2 * i), radius + i, radius + i);
    }
    const detail::CrispStroke stroke = detail::crispStroke(painter, QRectF(surfaceRect), 1.0);
    const QRectF s = stroke.rect;
    const double k = std::min(radius, std::min(s.width(), s.height()) / 2);
    // The corners away from the edge the pane stands at are rounded.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QPainterPath outline
        = overlay::roundedCornerRectPath(s, k, rightToLeft, !rightToLeft, !rightToLeft, rightToLeft);
    if (outline.isEmpty())
        return;
    if (fill.isValid())
        painter.fillPath(outline, fill);
    if (detail::isVisibleColor(border))
        detail::strokeOutline(
            painter, s, k, { rightToLeft, !rightToLeft, !rightToLeft, rightToLeft }, border, stroke.penWidth);
}

// ---- ContentFrameOverlay -----------------------------------------------------------------------------

ContentFrameOverlay::ContentFrameOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NavigationViewContentFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ContentFrameOverlay::paintEvent(QPaintEvent *)
{
    if (radius <= 0 || rect().isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded corner is the one beside the pane: top right in a right-to-left view.
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    if (detail::windowClearsToTransparent(this)) {
        // Lets the translucent window's backdrop show through outside the rounded corner.
        QPainterPath corner;
        corner.moveTo(0, 0);
        corner.lineTo(radius, 0);
        corner.arcTo(QRectF(0, 0, 2 * radius, 2 * radius), 90, 90);
        corner.closeSubpath();
        if (rightToLeft)
            corner = QTransform(-1, 0, 0, 1, width(), 0).map(corner);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillPath(corner, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!detail::isVisibleColor(border))
        return;
    const detail::CrispStroke stroke = detail::crispStroke(painter, QRectF(rect()), 1.0);
    const QRectF s = stroke.rect;
    const double k = std::min(radius, std::min(s.width(), s.height()) / 2);
    detail::strokeOutline(
        painter, s, k, { !rightToLeft, rightToLeft, false, false }, border, stroke.penWidth);
}

// ---- the view's flyout, frame and Escape --------------------------------------------------------------

bool NavigationViewPrivate::isPaneFlyoutVisible(const LayoutState &state) const
{
    switch (state.mode) {
    case DisplayMode::LeftCompact:
        return state.chrome.isValid() && state.chrome.width() > compactPaneWidth;
    case DisplayMode::LeftMinimal:
        return state.chrome.isValid() && state.chrome.width() >= 1;
    default:
        return false;
    }
}

void NavigationViewPrivate::updatePaneFlyout(const LayoutState &state)
{
    if (!isPaneFlyoutVisible(state)) {
        if (paneFlyoutOverlay)
            paneFlyoutOverlay->hide();
        setChromeWidgetsFloating(false);
        setPaneFlyoutEscFilter(false);
        return;
    }
    if (!paneFlyoutOverlay) {
        paneFlyoutOverlay = new PaneFlyoutOverlay(q);
        innerWidgets.add(paneFlyoutOverlay, WidgetOwnership::Owned);
    }
    PaneFlyoutOverlay *overlay = paneFlyoutOverlay;
    overlay->setGeometry(0, 0, q->width(), q->height());
    setChromeWidgetsFloating(true);
    const bool dark = q->effectiveThemeUsesDarkAppearance();
    QColor fill = q->themeColorsRef().bgLayer;
    fill.setAlpha(255);
    overlay->fill = fill;
    overlay->shadow = q->themeShadow(Elevation::Level::Medium);
    overlay->radius = std::max(0, q->themeRadius().overlay);
    overlay->surfaceRect = state.chrome;
    // The faint edge relies on the shadow, which a high-contrast theme does not draw: there the pane
    // takes the theme's surface stroke, so that it stands apart from the content beside it.
    if (q->effectiveTheme() == VeloraElement::Theme::HighContrast)
        overlay->border = q->themeColorsRef().strokeSurface;
    else
        overlay->border = dark ? QColor(255, 255, 255, 48) : QColor(0, 0, 0, 36);
    overlay->shadowStrength = dark ? 0.36 : 0.28;
    overlay->update();
    overlay->show();
    if (restackDue)
        overlay->raise();
    setPaneFlyoutEscFilter(true);
}

void NavigationViewPrivate::updateContentFrame(const LayoutState &state, bool wanted)
{
    if (!wanted) {
        if (contentFrameOverlay)
            contentFrameOverlay->hide();
        return;
    }
    if (!contentFrameOverlay) {
        contentFrameOverlay = new ContentFrameOverlay(q);
        innerWidgets.add(contentFrameOverlay, WidgetOwnership::Owned);
    }
    ContentFrameOverlay *frame = contentFrameOverlay;
    frame->setGeometry(state.content);
    const VeloraElement::Colors &colors = q->themeColorsRef();
    QColor color = colors.strokeDivider;
    // A faint frame suits a tinted pane beside the content; where the divider has the ink of text (a
    // high-contrast theme), faded it left the pane and the content one black surface.
    if (color.rgba() != colors.textPrimary.rgba())
        color.setAlpha(std::min(color.alpha(), 28));
    const double radius = std::max(0, q->themeRadius().overlay);
    if (!qFuzzyCompare(1 + frame->radius, 1 + radius) || frame->border != color) {
        frame->radius = radius;
        frame->border = color;
        frame->update();
    }
    frame->show();
    if (restackDue)
        frame->raise();
}

void NavigationViewPrivate::setChromeWidgetsFloating(bool floating)
{
    for (const ChromeRecord &record : chrome) {
        if (record.widget)
            record.widget->setProperty(kFloatingProperty, floating);
    }
}

void NavigationViewPrivate::setPaneFlyoutEscFilter(bool install)
{
    if (install == paneFlyoutEscFilterInstalled || !qApp)
        return;
    if (install)
        qApp->installEventFilter(q);
    else
        qApp->removeEventFilter(q);
    paneFlyoutEscFilterInstalled = install;
}

// Escape belongs to the pane only when it is typed in the view's own window and nothing transient or
// modal holds the keyboard there: another window, a dialog or an open menu keeps its Escape.
bool NavigationViewPrivate::escapeBelongsToView(QObject *receiver) const
{
    if (overlay::eventTopLevel(receiver) != q->window())
        return false;
    if (QApplication::activePopupWidget())
        return false;
    if (QWidget *modal = QApplication::activeModalWidget(); modal && modal != q->window())
        return false;
    // The keyboard holder decides, not the receiver: an ignored key travels up to the holder's
    // ancestors, which may lie outside the surface.
    QWidget *holder = QApplication::focusWidget();
    if (!holder && receiver && receiver->isWidgetType())
        holder = static_cast<QWidget *>(receiver);
    return !insideLibrarySurface(holder);
}

bool NavigationViewPrivate::isInsidePane(const QWidget *widget) const
{
    if (!widget)
        return false;
    if (widget == paneFlyoutOverlay)
        return true;
    for (const ChromeRecord &record : chrome) {
        if (record.widget && (record.widget == widget || record.widget->isAncestorOf(widget)))
            return true;
    }
    return false;
}

bool NavigationView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == d_ptr->watchedWindow && event->type() == QEvent::DynamicPropertyChange
        && d_ptr->contentHost)
        d_ptr->contentHost->update();
    if (d_ptr->paneFlyoutEscFilterInstalled && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && d_ptr->paneOpen
        && d_ptr->escapeBelongsToView(watched)) {
        setPaneOpen(false);
        return true;
    }
    // The floating pane is dismissed lightly: focus leaving it for the window behind (Tab past its
    // last widget, for one) closes it, as a press beside it does, instead of moving under it. Focus
    // going to another window, a menu or a flyout opened from the pane leaves it open.
    if (d_ptr->paneFlyoutEscFilterInstalled && event->type() == QEvent::FocusOut && d_ptr->paneOpen
        && watched->isWidgetType() && d_ptr->isInsidePane(static_cast<QWidget *>(watched))) {
        const QWidget *now = QApplication::focusWidget();
        if (now && now->window() == window() && !d_ptr->isInsidePane(now) && !insideLibrarySurface(now)) {
            // After the focus change has been delivered: closing lays the view out again.
            QMetaObject::invokeMethod(
                this, [this] { setPaneOpen(false); }, Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

QColor NavigationViewPrivate::backdropFill() const
{
    QWidget *win = q->window();
    if (windowing::windowBackdropUsesPaintedMaterial(win))
        return {};
    return windowing::windowChromeBackdropFill(*q, win, q->isActiveWindow());
}

void NavigationViewPrivate::watchWindow()
{
    QWidget *window = q->window();
    if (window == q)
        window = nullptr;
    if (window == watchedWindow)
        return;
    if (watchedWindow)
        watchedWindow->removeEventFilter(q);
    watchedWindow = window;
    if (window)
        window->installEventFilter(q);
}

void NavigationView::paintEvent(QPaintEvent *)
{
    if (!d_ptr->ensureLayout())
        return;
    const NavigationViewPrivate::LayoutState layout = d_ptr->currentVisualLayout();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QWidget *win = window();
    if (const QColor fill = d_ptr->backdropFill(); fill.isValid()) {
        painter.fillRect(rect(), fill);
        if (layout.chrome.isValid())
            painter.fillRect(layout.chrome, fill);
    } else if (layout.chrome.isValid() && win && win->testAttribute(Qt::WA_TranslucentBackground)
        && !windowing::windowBackdropUsesPaintedMaterial(win)) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(layout.chrome, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (layout.mode == DisplayMode::Top && layout.chrome.isValid()) {
        QPen pen(themeColorsRef().strokeDivider, 1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(
            layout.chrome.left(), layout.chrome.bottom(), layout.chrome.right(), layout.chrome.bottom());
    }
}

} // namespace velora::navigation
